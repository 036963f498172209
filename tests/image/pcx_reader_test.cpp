// The PCX reader on pictures made by the project's PCX writer.
#include "image/picture_fixture.h"
#include "lib/pcx_writer.h"

namespace vistrel::test {
namespace {

using tools::PcxPicture;
using tools::WritePcx;

PcxPicture Picture(uint16_t w, uint16_t h, uint32_t seed = 5) {
  PcxPicture p;
  p.width = w;
  p.height = h;
  // Few colours, so that runs form, and values of C0h and above, which need a count byte.
  p.pixels = NoisePixels(size_t(w) * h, seed, 3);
  for (uint8_t& v : p.pixels) v = uint8_t(v * 0x61);
  p.palette = RampPalette(256);
  return p;
}

class PcxReaderTest : public PictureReaderTest {
 protected:
  ReadResult Read(const PcxPicture& p) {
    return ReadPicture(ReadPCX, dir.write("t.pcx", WritePcx(p)));
  }
};

struct PcxShape {
  const char* what;
  uint16_t width, height;
  int bytes_per_line;  // -1: the even number at or above the width
  int max_run;
  uint16_t xmin, ymin;
};

class PcxShapeTest : public PcxReaderTest, public ::testing::WithParamInterface<PcxShape> {};

TEST_P(PcxShapeTest, ReadsPixelsAndPalette) {
  const PcxShape& c = GetParam();
  PcxPicture p = Picture(c.width, c.height);
  p.bytes_per_line = c.bytes_per_line;
  p.max_run = c.max_run;
  p.xmin = c.xmin;
  p.ymin = c.ymin;
  ReadResult r = Read(p);
  ASSERT_EQ(r.code, -1) << c.what;
  EXPECT_EQ(r.width, c.width);
  EXPECT_EQ(r.height, c.height);
  EXPECT_EQ(r.pixels, p.pixels) << c.what;
  EXPECT_EQ(r.palette, DacPalette(p.palette));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PcxShapeTest,
    ::testing::Values(PcxShape{"even width", 64, 40, -1, 63, 0, 0},
                      PcxShape{"odd width, even bytes per line", 37, 21, -1, 63, 0, 0},
                      PcxShape{"odd width, bytes per line equal", 37, 21, 37, 63, 0, 0},
                      PcxShape{"wide rows padded by four", 50, 3, 54, 63, 0, 0},
                      PcxShape{"runs of one pixel only", 20, 20, -1, 1, 0, 0},
                      PcxShape{"origin away from zero", 30, 12, -1, 63, 100, 200},
                      // Rows longer than one pointer reaches, and a file of several pieces.
                      PcxShape{"1500 wide", 1500, 60, -1, 63, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PcxReaderTest, LongRunsAndCountZero) {
  // A run of 200 equal bytes is stored as several count bytes; a count byte C0h stores nothing
  // and takes the following byte with it.
  PcxPicture p = Picture(200, 2);
  std::fill(p.pixels.begin(), p.pixels.begin() + 200, uint8_t(0xC5));
  std::vector<uint8_t> file = WritePcx(p);
  file.insert(file.begin() + 128, {0xC0, 0x77});
  ReadResult r = ReadPicture(ReadPCX, dir.write("runs.pcx", file));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.pixels, p.pixels);
}

struct PcxError {
  const char* what;
  void (*change)(PcxPicture&);
  void (*damage)(std::vector<uint8_t>&);
  int code;
};

class PcxErrorTest : public PcxReaderTest, public ::testing::WithParamInterface<PcxError> {};

TEST_P(PcxErrorTest, EndsWithItsCode) {
  const PcxError& e = GetParam();
  PcxPicture p = Picture(40, 30);
  if (e.change) e.change(p);
  std::vector<uint8_t> file = WritePcx(p);
  if (e.damage) e.damage(file);
  EXPECT_EQ(ReadPicture(ReadPCX, dir.write("bad.pcx", file)).code, e.code) << e.what;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PcxErrorTest,
    ::testing::Values(
        PcxError{"no palette marker", [](PcxPicture& p) { p.palette_marker = false; }, nullptr,
                 ERR_PCX_UNSUPPORTED},
        PcxError{"version 3", [](PcxPicture& p) { p.version = 3; }, nullptr, ERR_PCX_UNSUPPORTED},
        PcxError{"not run-length", [](PcxPicture& p) { p.encoding = 0; }, nullptr,
                 ERR_PCX_UNSUPPORTED},
        PcxError{"1 bit per pixel", [](PcxPicture& p) { p.bits_per_pixel = 1; }, nullptr,
                 ERR_PCX_UNSUPPORTED},
        PcxError{"three planes", [](PcxPicture& p) { p.planes = 3; }, nullptr, ERR_PCX_UNSUPPORTED},
        PcxError{"runs across rows",
                 [](PcxPicture& p) {
                   // One colour: every run of 63 crosses the end of a 40-byte row.
                   p.pixels.assign(p.pixels.size(), 7);
                   p.runs_across_rows = true;
                 },
                 nullptr, ERR_PCX_CORRUPT},
        PcxError{"bytes per line below the width", [](PcxPicture& p) { p.bytes_per_line = 39; },
                 nullptr, ERR_PCX_CORRUPT},
        PcxError{"row overshoots its bytes per line", nullptr,
                 [](std::vector<uint8_t>& f) {
                   // First row starts with a run of 63: beyond the 40 bytes of the row.
                   f.insert(f.begin() + 128, {0xFF, 0x01});
                 },
                 ERR_PCX_CORRUPT},
        PcxError{"shorter than a palette", nullptr, [](std::vector<uint8_t>& f) { f.resize(700); },
                 ERR_PCX_EOF},
        PcxError{"data ends early", [](PcxPicture& p) { p.palette.assign(768, 0); },
                 [](std::vector<uint8_t>& f) {
                   // 100 single pixels and the palette block (read on as single pixels too)
                   // are fewer than the 1200 pixels of the picture.
                   std::vector<uint8_t> tail(f.end() - 769, f.end());
                   f.resize(128);
                   f.insert(f.end(), 100, 0x05);
                   f.insert(f.end(), tail.begin(), tail.end());
                 },
                 ERR_PCX_EOF},
        PcxError{"too large for memory", nullptr,
                 [](std::vector<uint8_t>& f) {
                   // xmax 15999, ymax 7999
                   f[8] = 0x7F;
                   f[9] = 0x3E;
                   f[10] = 0x3F;
                   f[11] = 0x1F;
                 },
                 ERR_TOO_LARGE}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vistrel::test
