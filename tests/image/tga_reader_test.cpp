// The TGA reader on pictures made by the project's TGA writer.
#include "display/palette.h"
#include "image/picture_fixture.h"
#include "lib/tga_writer.h"

namespace vistrel::test {
namespace {

using tools::TgaPicture;
using tools::WriteTga;

// The starting point for the colour-mapped cases: callers change single fields before the picture
// is written. The map has 256 entries, which at 24 bits makes 768 bytes in the file.
TgaPicture Mapped(uint16_t w, uint16_t h, uint8_t type, uint8_t entry_bits) {
  TgaPicture t;
  t.width = w;
  t.height = h;
  t.image_type = type;
  t.map_entry_bits = entry_bits;
  t.pixels = NoisePixels(size_t(w) * h, 11, 5);  // few colours: runs and raw packets both
  t.palette = RampPalette(256);
  return t;
}

// The 6-bit palette a 15- or 16-bit map entry gives: five bits per colour, widened.
std::vector<uint8_t> FiveBitPalette(const std::vector<uint8_t>& rgb8) {
  std::vector<uint8_t> out(rgb8.size());
  for (size_t i = 0; i < rgb8.size(); ++i) {
    uint8_t v = rgb8[i] >> 3;
    // The top bit is repeated at the bottom so that full brightness stays full: 255 gives 31, then
    // 62 | 1 = 63. In between, 200 gives 25, then 50 | 1 = 51, and 0 stays 0.
    out[i] = uint8_t(v << 1 | v >> 4);
  }
  return out;
}

class TgaReaderTest : public PictureReaderTest {
 protected:
  // Takes the picture through a real file in the test's folder, so header, map and pixel data are
  // all parsed from disk.
  ReadResult Read(const TgaPicture& t) {
    return ReadPicture(ReadTGA, dir.write("t.tga", WriteTga(t)));
  }
};

struct TgaCase {
  const char* what;
  uint8_t type;
  uint8_t entry_bits;
  bool top_origin;
  // Lets a run-length packet begin in one row and end in the next; the reader must carry the rest
  // of it over the row end.
  bool packets_across_rows;
  uint16_t width, height;
  // The image id lies between the header and the colour map, so a reader that skips the wrong
  // number of bytes gets wrong colours. Its length is one byte in the header, which makes 255 the
  // longest.
  uint8_t id_length;
};

class TgaMappedTest : public TgaReaderTest, public ::testing::WithParamInterface<TgaCase> {};

TEST_P(TgaMappedTest, ReadsUprightWithItsColours) {
  const TgaCase& c = GetParam();
  TgaPicture t = Mapped(c.width, c.height, c.type, c.entry_bits);
  t.top_origin = c.top_origin;
  t.packets_across_rows = c.packets_across_rows;
  t.image_id.assign(c.id_length, 0x55);
  ReadResult r = Read(t);
  ASSERT_EQ(r.code, -1) << c.what;
  EXPECT_EQ(r.width, c.width);
  EXPECT_EQ(r.height, c.height);
  // `pixels` is compared unchanged for both origins: top_origin alters only the row order in the
  // file, and the reader must undo it.
  EXPECT_EQ(r.pixels, t.pixels) << c.what;
  // Entries of 24 and 32 bits carry eight bits per colour, those of 15 and 16 bits only five, so
  // the expected DAC values are worked out differently.
  EXPECT_EQ(r.palette, c.entry_bits >= 24 ? DacPalette(t.palette) : FiveBitPalette(t.palette))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TgaMappedTest,
    ::testing::Values(
        TgaCase{"raw, 24-bit map, bottom origin", 1, 24, false, false, 45, 31, 0},
        TgaCase{"raw, 32-bit map, top origin", 1, 32, true, false, 45, 31, 0},
        TgaCase{"rle, 24-bit map, bottom origin", 9, 24, false, false, 45, 31, 0},
        TgaCase{"rle, 16-bit map, top origin", 9, 16, true, false, 45, 31, 7},
        TgaCase{"rle, 15-bit map", 9, 15, false, false, 45, 31, 0},
        TgaCase{"rle packets across rows", 9, 32, false, true, 45, 31, 0},
        TgaCase{"rle, rows wider than a pointer reaches", 9, 24, false, true, 1300, 20, 255},
        TgaCase{"raw, rows wider than a pointer reaches", 1, 24, true, false, 1300, 20, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Sixteen entries fill only the first 48 of the 768 palette bytes; the other 720 are expected to
// be zero.
TEST_F(TgaReaderTest, ShortMapLeavesTheOtherEntriesBlack) {
  TgaPicture t = Mapped(8, 8, 1, 24);
  t.palette = RampPalette(16);
  t.pixels = NoisePixels(64, 2, 16);
  ReadResult r = Read(t);
  ASSERT_EQ(r.code, -1);
  std::vector<uint8_t> want(768, 0);
  std::vector<uint8_t> dac = DacPalette(t.palette);
  std::copy(dac.begin(), dac.end(), want.begin());
  EXPECT_EQ(r.palette, want);
  EXPECT_EQ(r.pixels, t.pixels);
}

// Runs on both the raw (2) and the run-length (10) form. Such pixels have no colour index of their
// own, so the reader must compute one and supply the program's default palette.
TEST_F(TgaReaderTest, TrueColourIsReducedToTheColourCube) {
  for (uint8_t type : {2, 10}) {
    TgaPicture t;
    t.width = 9;
    t.height = 5;
    t.image_type = type;
    t.pixels = NoisePixels(9 * 5 * 3, type, 256);
    // A run of equal colours too, for the run-length form.
    for (int k = 0; k < 9 * 3; ++k) t.pixels[k] = uint8_t(k % 3 == 0 ? 0xFF : 0x40);
    ReadResult r = Read(t);
    ASSERT_EQ(r.code, -1);
    std::vector<uint8_t> want(9 * 5);
    for (size_t i = 0; i < want.size(); ++i) {
      uint8_t red = t.pixels[3 * i], green = t.pixels[3 * i + 1], blue = t.pixels[3 * i + 2];
      // Three bits of red, three of green, two of blue. The equal pixels of the first row, FFh 40h
      // 40h, give 7 << 5 | 2 << 2 | 1 = E9h.
      want[i] = uint8_t((red >> 5) << 5 | (green >> 5) << 2 | blue >> 6);
    }
    EXPECT_EQ(r.pixels, want) << "type " << int(type);
    EXPECT_EQ(r.palette, std::vector<uint8_t>(default_palette, default_palette + 768));
  }
}

struct TgaError {
  const char* what;
  // Alters the picture before it is written; null leaves the valid 20x10 run-length picture as it
  // is.
  void (*change)(TgaPicture&);
  size_t keep;  // 0: the whole file
  int code;
  bool huge = false;  // the header says 16000x8000
};

class TgaErrorTest : public TgaReaderTest, public ::testing::WithParamInterface<TgaError> {};

// The damage is applied in a fixed order: fields first, then the finished file is cut, then the
// size in the header is overwritten.
TEST_P(TgaErrorTest, EndsWithItsCode) {
  const TgaError& e = GetParam();
  TgaPicture t = Mapped(20, 10, 9, 24);
  if (e.change) e.change(t);
  std::vector<uint8_t> file = WriteTga(t);
  if (e.keep) file.resize(e.keep);
  if (e.huge) {
    // Width and height are little-endian words at offsets 12 and 14: 3E80h is 16000 and 1F40h is
    // 8000. Changing them after writing claims 128,000,000 pixels without having to make them.
    file[12] = 0x80, file[13] = 0x3E;  // 16000
    file[14] = 0x40, file[15] = 0x1F;  // 8000
  }
  EXPECT_EQ(ReadPicture(ReadTGA, dir.write("bad.tga", file)).code, e.code) << e.what;
}

// The cuts count from the 18-byte header and the 768-byte map. Thirty bytes leave 12 of the 40 id
// bytes, and 18 + 768 + 199 is one byte short of the 200 raw pixels. The grey picture with a cut
// map must still give the unsupported code, so its type has to be judged before the missing map
// bytes are reported.
INSTANTIATE_TEST_SUITE_P(
    Errors, TgaErrorTest,
    ::testing::Values(
        TgaError{"short header", nullptr, 10, ERR_TGA_EOF},
        TgaError{"short image id", [](TgaPicture& t) { t.image_id.assign(40, 1); }, 30,
                 ERR_TGA_EOF},
        TgaError{"short colour map", nullptr, 18 + 100, ERR_TGA_EOF},
        TgaError{"short pixel data", nullptr, 18 + 768 + 20, ERR_TGA_EOF},
        TgaError{"short raw pixel data", [](TgaPicture& t) { t.image_type = 1; }, 18 + 768 + 199,
                 ERR_TGA_EOF},
        TgaError{"16-bit pixels", [](TgaPicture& t) { t.pixel_depth = 16; }, 0,
                 ERR_TGA_UNSUPPORTED},
        TgaError{"32-bit pixels", [](TgaPicture& t) { t.pixel_depth = 32; }, 0,
                 ERR_TGA_UNSUPPORTED},
        TgaError{"24-bit colour with 8 alpha bits",
                 [](TgaPicture& t) {
                   t.pixel_depth = 24;
                   t.attribute_bits = 8;
                 },
                 0, ERR_TGA_UNSUPPORTED},
        TgaError{"grey scale", [](TgaPicture& t) { t.image_type = 3; }, 0, ERR_TGA_UNSUPPORTED},
        TgaError{"grey scale whose colour map is cut short",
                 [](TgaPicture& t) { t.image_type = 3; }, 18 + 100, ERR_TGA_UNSUPPORTED},
        TgaError{"colour-mapped with 24-bit pixels", [](TgaPicture& t) { t.pixel_depth = 24; }, 0,
                 ERR_TGA_UNSUPPORTED},
        TgaError{"too large for memory", nullptr, 0, ERR_TOO_LARGE, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vistrel::test
