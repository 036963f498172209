// Kinds of file by their contents: the first bytes of each kind the program plays, and the
// near misses that must not be taken for one.
#include "host/file_signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel::host {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values, size_t size = 0) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(uint8_t(v));
  if (out.size() < size) out.resize(size, 0);
  return out;
}

std::vector<uint8_t> Text(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A TGA header: colour map type, image type, map length, entry size, width, height, depth.
std::vector<uint8_t> Tga(int map_type, int image_type, int map_length, int entry, int depth) {
  std::vector<uint8_t> h(18, 0);
  h[1] = uint8_t(map_type);
  h[2] = uint8_t(image_type);
  h[5] = uint8_t(map_length & 0xFF);
  h[6] = uint8_t(map_length >> 8);
  h[7] = uint8_t(entry);
  h[12] = 64;
  h[14] = 48;
  h[16] = uint8_t(depth);
  return h;
}

// A PCX header: maker's mark, version, encoding, bits per pixel, planes.
std::vector<uint8_t> Pcx(int mark, int version, int bits, int planes) {
  std::vector<uint8_t> h(128, 0);
  h[0] = uint8_t(mark);
  h[1] = uint8_t(version);
  h[2] = 1;
  h[3] = uint8_t(bits);
  h[65] = uint8_t(planes);
  return h;
}

TEST(FileSignature, EachKindByItsFirstBytes) {
  // A VSL frame of kind 1 with 10 data bytes, then one of kind 0x41 with 64,000.
  const std::vector<uint8_t> vsl = Bytes({0, 0, 1, 0, 10, 0}, 16);
  const std::vector<uint8_t> second = Bytes({3, 0, 0, 0x40, 0x00, 0xFA});
  struct Case {
    const char* name;
    std::vector<uint8_t> start;
    uint64_t size;
    std::vector<uint8_t> next;
    const char* kind;
  } cases[] = {
      {"FLI", Bytes({0, 1, 0, 0, 0x11, 0xAF}, 128), 4000, {}, ".FLI"},
      {"FLC", Bytes({0, 1, 0, 0, 0x12, 0xAF}, 128), 4000, {}, ".FLC"},
      {"FLC's magic elsewhere", Bytes({0x12, 0xAF, 0, 0, 0, 0}, 128), 4000, {}, ""},
      {"GIF87a", Text("GIF87a...."), 100, {}, ".GIF"},
      {"GIF89a", Text("GIF89a...."), 100, {}, ".GIF"},
      {"GIF of another version", Text("GIF90a...."), 100, {}, ""},
      {"PCX", Pcx(0x0A, 5, 8, 1), 2000, {}, ".PCX"},
      {"PCX this program saved", Pcx(0x56, 5, 8, 1), 2000, {}, ".PCX"},
      {"16-colour PCX", Pcx(0x0A, 5, 1, 4), 2000, {}, ""},
      {"old PCX", Pcx(0x0A, 3, 8, 1), 2000, {}, ""},
      {"TGA", Tga(1, 1, 256, 24, 8), 2000, {}, ".TGA"},
      {"run-length TGA", Tga(1, 9, 256, 32, 8), 2000, {}, ".TGA"},
      {"true-colour TGA", Tga(0, 2, 0, 0, 24), 2000, {}, ""},
      {"TGA of too many colours", Tga(1, 1, 257, 24, 8), 2000, {}, ""},
      {"VSL of one frame", vsl, 16, {}, ".VSL"},
      {"VSL of two frames", vsl, 16 + 6 + 64000, second, ".VSL"},
      {"VSL's frame past the end", vsl, 12, {}, ""},
      {"VSL whose second frame is none", vsl, 100, Bytes({0, 0, 9, 0, 1, 0}), ""},
      {"text", Text("# notes about the show\n"), 24, {}, ""},
      {"too short for anything", Bytes({0x47}), 1, {}, ""},
      {"empty", {}, 0, {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindBySignature(c.start, c.size, c.next), c.kind) << c.name;
  }
}

TEST(FileSignature, ExtensionsThatSayTheKind) {
  for (const char* known : {".fli", ".FLC", ".Vsl", ".gif", ".PCX", ".tga", ".TXT"})
    EXPECT_TRUE(KnownExtension(known)) << known;
  for (const char* other : {"", ".", ".flic", ".bin", "FLI", ".FL"})
    EXPECT_FALSE(KnownExtension(other)) << other;
}

}  // namespace
}  // namespace vistrel::host
