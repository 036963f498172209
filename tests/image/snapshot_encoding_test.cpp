// The bytes the three snapshot writers put in their files: headers, colour maps, and the
// run-length and LZW encodings at the limits that matter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "image/snapshot_screen.h"

namespace vistrel::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Segments = std::vector<std::pair<uint32_t, uint8_t>>;  // (count, value) along a row

Bytes Row(const Segments& segments) {
  Bytes row;
  for (auto [n, v] : segments) row.insert(row.end(), n, v);
  return row;
}

Bytes Repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

uint16_t Word(const Bytes& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

class SnapshotEncoding : public ProgramTest {
 protected:
  // A screen of the given size whose row `y` is `row` and all else colour 1.
  void ScreenWithRow(uint16_t width, uint16_t height, uint16_t y, const Bytes& row) {
    SetVideoMode(ModeFor(width, height));
    ASSERT_EQ(row.size(), width);
    Bytes pixels(size_t(width) * height, 1);
    std::copy(row.begin(), row.end(), pixels.begin() + size_t(y) * width);
    PutScreen(pixels, SixBitPalette(3));
  }

  Bytes Snap(int (*snap)(const char*, uint8_t*, uint32_t), const char* file) {
    const std::string name = dir.path(file);
    std::filesystem::remove(name);  // the case before wrote the same name
    EXPECT_EQ(snap(name.c_str(), work_buffer, SNAP_BUFFER_SIZE), 0);
    return dir.read(file);
  }
};

// The file holds the rows from the bottom up, so the bottom row's packets come first.
TEST_F(SnapshotEncoding, TgaPackets) {
  const Bytes alternating = Repeat({1, 2}, 64);
  struct Case {
    const char* what;
    Segments row;  // 640 pixels
    Bytes packets;
  };
  const Case cases[] = {
      {"equal bytes: runs of 128", {{640, 7}}, Repeat({0xFF, 7}, 5)},
      {"alternating: raw packets of 128", {}, {}},
      {"129 equal: a run of 128 and one raw pixel",
       {{129, 0xC0}, {511, 9}},
       {0xFF, 0xC0, 0x00, 0xC0, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFE, 9}},
      {"one pixel, then a run",
       {{1, 5}, {639, 9}},
       {0x00, 5, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFE, 9}},
      {"a raw packet ends where a run starts",
       {{1, 3}, {1, 4}, {1, 5}, {637, 6}},
       {0x02, 3, 4, 5, 0xFF, 6, 0xFF, 6, 0xFF, 6, 0xFF, 6, 0xFC, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes row = Row(c.row);
    Bytes packets = c.packets;
    if (row.empty()) {
      row = Repeat({1, 2}, 320);
      Bytes raw = {0x7F};
      raw.insert(raw.end(), alternating.begin(), alternating.end());
      packets = Repeat(raw, 5);
    }
    ScreenWithRow(640, 480, 479, row);
    const Bytes file = Snap(SnapTGA, "SHOT.TGA");
    ASSERT_GT(file.size(), 18u + 1024u + packets.size());
    const Bytes header(file.begin(), file.begin() + 18);
    EXPECT_EQ(header, (Bytes{0, 1, 9, 0, 0, 0, 1, 32, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 8, 0}));
    EXPECT_EQ(Bytes(file.begin() + 18 + 1024, file.begin() + 18 + 1024 + long(packets.size())),
              packets);
  }
}

// The colour map: blue, green, red and 255 (opaque) for each colour, the DAC's values times 4.
TEST_F(SnapshotEncoding, TgaColourMap) {
  ScreenWithRow(320, 200, 0, Bytes(320, 1));
  const Bytes palette = SixBitPalette(3);
  const Bytes file = Snap(SnapTGA, "SHOT.TGA");
  ASSERT_GE(file.size(), 18u + 1024u);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(file[18 + 4 * i], palette[3 * i + 2] * 4);
    EXPECT_EQ(file[18 + 4 * i + 1], palette[3 * i + 1] * 4);
    EXPECT_EQ(file[18 + 4 * i + 2], palette[3 * i] * 4);
    EXPECT_EQ(file[18 + 4 * i + 3], 255);
  }
}

// The top row is the first after the header; a count byte holds at most 63, and a lone pixel
// that could be taken for a count gets one of its own.
TEST_F(SnapshotEncoding, PcxRuns) {
  struct Case {
    const char* what;
    Segments row;  // 320 pixels
    Bytes encoded;
  };
  const Case cases[] = {
      {"63 equal", {{63, 5}, {257, 9}}, {0xFF, 5, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xC5, 9}},
      {"64 equal below C0h",
       {{64, 5}, {256, 9}},
       {0xFF, 5, 5, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xC4, 9}},
      {"64 equal of C5h",
       {{64, 0xC5}, {256, 9}},
       {0xFF, 0xC5, 0xC1, 0xC5, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xC4, 9}},
      {"lone C0h and 3Fh",
       {{1, 0xC0}, {1, 0x3F}, {318, 9}},
       {0xC1, 0xC0, 0x3F, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xC3, 9}},
      {"a row of zeros", {{320, 0}}, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenWithRow(320, 200, 0, Row(c.row));
    const Bytes file = Snap(SnapPCX, "SHOT.PCX");
    ASSERT_GT(file.size(), 128u + c.encoded.size() + 769u);
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 128 + long(c.encoded.size())), c.encoded);
  }
}

TEST_F(SnapshotEncoding, PcxHeaderAndPalette) {
  ScreenWithRow(640, 480, 0, Bytes(640, 1));
  const Bytes palette = SixBitPalette(3);
  const Bytes file = Snap(SnapPCX, "SHOT.PCX");
  ASSERT_GT(file.size(), 128u + 769u);
  EXPECT_EQ(file[0], 0x0A);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  EXPECT_EQ(Word(file, 4), 0);
  EXPECT_EQ(Word(file, 6), 0);
  EXPECT_EQ(Word(file, 8), 639);
  EXPECT_EQ(Word(file, 10), 479);
  EXPECT_EQ(Word(file, 12), 640);
  EXPECT_EQ(Word(file, 14), 480);
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(Word(file, 66), 640);
  for (int at : {16, 64, 68, 127}) EXPECT_EQ(file[at], 0) << at;
  const size_t tail = file.size() - 769;
  EXPECT_EQ(file[tail], 0x0C);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(file[tail + 1 + i], palette[i] * 4) << i;
}

// The LZW codes of a GIF snapshot, read as a decoder reads them: the code size grows when the
// decoder's table reaches the next power of two and starts again at 9 bits after a clear.
struct GifData {
  Bytes header;                  // up to the LZW minimum code size
  std::vector<int> block_sizes;  // of the data sub-blocks
  Bytes after;                   // what follows the last sub-block
  std::vector<uint16_t> codes;
  std::vector<int> sizes;           // the size each code was read at
  std::vector<size_t> run_lengths;  // codes between two clear codes (after each clear)
};

GifData ReadGifData(const Bytes& file) {
  GifData g;
  const size_t start = 13 + 768 + 10 + 1;
  if (file.size() < start) return g;
  g.header.assign(file.begin(), file.begin() + start);
  Bytes data;
  size_t p = start;
  while (p < file.size() && file[p] != 0) {
    const size_t n = file[p];
    g.block_sizes.push_back(int(n));
    data.insert(data.end(), file.begin() + long(p) + 1,
                file.begin() + long(std::min(file.size(), p + 1 + n)));
    p += 1 + n;
  }
  if (p < file.size()) g.after.assign(file.begin() + long(p), file.end());

  int size = 9;
  uint32_t next = 258;
  bool first = true;
  size_t since_clear = 0;
  for (size_t bit = 0; bit + size_t(size) <= data.size() * 8;) {
    uint32_t code = 0;
    for (int i = 0; i < size; ++i, ++bit) code |= uint32_t((data[bit / 8] >> (bit % 8)) & 1) << i;
    g.codes.push_back(uint16_t(code));
    g.sizes.push_back(size);
    if (code == 256) {
      if (g.codes.size() > 1) g.run_lengths.push_back(since_clear);  // not the opening one
      size = 9;
      next = 258;
      first = true;
      since_clear = 0;
      continue;
    }
    if (code == 257) break;
    ++since_clear;
    if (!first && next < 4096) ++next;
    first = false;
    if (next == (1u << size) && size < 12) ++size;
  }
  return g;
}

TEST_F(SnapshotEncoding, GifLayout) {
  SetVideoMode(ModeFor(640, 480));
  const Bytes palette = SixBitPalette(5);
  PutScreen(MixedScreen(640, 480, 8), palette);
  const Bytes file = Snap(SnapGIF, "SHOT.GIF");
  const GifData g = ReadGifData(file);
  ASSERT_EQ(g.header.size(), 13u + 768u + 11u);
  const Bytes screen = {'G', 'I', 'F', '8', '7', 'a', 0x80, 2, 0xE0, 1, 0xD7, 0, 0};
  EXPECT_EQ(Bytes(g.header.begin(), g.header.begin() + 13), screen);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(g.header[13 + i], palette[i] * 4) << i;
  const Bytes image = {0x2C, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 0, 8};
  EXPECT_EQ(Bytes(g.header.begin() + 13 + 768, g.header.end()), image);
  // Full sub-blocks of 255 bytes, a shorter last one, the terminator and the trailer.
  ASSERT_GT(g.block_sizes.size(), 2u);
  for (size_t i = 0; i + 1 < g.block_sizes.size(); ++i) ASSERT_EQ(g.block_sizes[i], 255) << i;
  EXPECT_GE(g.block_sizes.back(), 1);
  EXPECT_LE(g.block_sizes.back(), 255);
  EXPECT_EQ(g.after, (Bytes{0x00, 0x3B}));
}

// One colour: every string is one longer than the one before, so the codes count up from 258
// and their size grows past 512, 1024 and 2048 entries as the decoder's table does.
TEST_F(SnapshotEncoding, GifOneColourScreen) {
  SetVideoMode(ModeFor(1024, 768));
  PutScreen(Bytes(1024 * 768, 0x2A), SixBitPalette(5));
  const GifData g = ReadGifData(Snap(SnapGIF, "SHOT.GIF"));
  ASSERT_GT(g.codes.size(), 4u);
  EXPECT_EQ(g.codes.front(), 256);
  EXPECT_EQ(g.codes[1], 0x2A);
  const size_t last = g.codes.size() - 1;
  EXPECT_EQ(g.codes[last], 257);
  for (size_t i = 2; i < last - 1; ++i) ASSERT_EQ(g.codes[i], 256 + i) << i;
  // The final prefix is at most the string added last.
  EXPECT_LE(g.codes[last - 1], g.codes[last - 2] + 1);
  EXPECT_EQ(g.sizes[2], 9);
  EXPECT_EQ(g.sizes.back(), 11) << "1,254 strings fill the table past 1024 entries";
  // The strings cover the screen exactly: code c stands for c - 256 pixels.
  uint64_t covered = 1;
  for (size_t i = 2; i < last; ++i) covered += g.codes[i] < 256 ? 1 : g.codes[i] - 256u;
  EXPECT_EQ(covered, 1024u * 768u);

  ReadResult r = ReadPicture(ReadGIF, dir.path("SHOT.GIF"));
  EXPECT_EQ(r.pixels, Bytes(1024 * 768, 0x2A));
}

// Noise fills the table: after 3,838 added strings the next code goes out unadded, then a clear
// code at 12 bits, and the codes go on at 9 bits with an empty table.
TEST_F(SnapshotEncoding, GifTableFullSendsClear) {
  SetVideoMode(0x13);
  const Bytes pixels = NoisePixels(64000, 11);
  PutScreen(pixels, SixBitPalette(5));
  const GifData g = ReadGifData(Snap(SnapGIF, "SHOT.GIF"));
  ASSERT_GE(g.run_lengths.size(), 3u) << "64,000 noisy pixels fill the table several times";
  for (size_t n : g.run_lengths) EXPECT_EQ(n, 3839u);
  int clears = 0;
  for (size_t i = 1; i < g.codes.size(); ++i) {
    if (g.codes[i] != 256) continue;
    ++clears;
    EXPECT_EQ(g.sizes[i], 12) << "the clear code goes at the full size";
    EXPECT_EQ(g.sizes[i + 1], 9);
  }
  EXPECT_EQ(size_t(clears), g.run_lengths.size());
  EXPECT_EQ(g.codes.back(), 257);

  ReadResult r = ReadPicture(ReadGIF, dir.path("SHOT.GIF"));
  EXPECT_TRUE(r.pixels == pixels);
}

}  // namespace
}  // namespace vistrel::test
