#include "host/indexed_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/picture_crc.h"

namespace vistrel::host {
namespace {

std::vector<uint8_t> Palette(uint32_t seed) {
  std::vector<uint8_t> p(768);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i + seed) * 2654435761u >> 11);
  return p;
}

// A picture drawn from `palette`: its registers in runs (as drawings have them) with changes.
Picture Indexed(uint16_t width, uint16_t height, uint32_t seed,
                const std::vector<uint8_t>& palette) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  p.indices.resize(size_t(width) * height);
  for (size_t i = 0; i < p.indices.size(); ++i) {
    p.indices[i] = uint8_t(((i + seed) / (1 + seed % 5)) * 40503u >> 7);
    for (int c = 0; c < 3; ++c) p.rgb[3 * i + c] = palette[3 * p.indices[i] + c];
  }
  p.palette = palette;
  return p;
}

uint32_t Zlib(const Picture& p) {
  return uint32_t(crc32(0, p.rgb.data(), uInt(p.rgb.size())));
}

// zlib's CRC of the RGB bytes, for every pixel count around the sixteen-pixel steps, picture
// sizes, and a palette that changes, stays, and comes back between pictures.
TEST(IndexedCrc, GivesTheCrcOfTheRgbBytes) {
  struct Case {
    uint16_t width, height;
    uint32_t palette;  // seed of the palette it is drawn with
  };
  std::vector<Case> cases;
  for (uint16_t n = 0; n <= 50; ++n) cases.push_back({n, 1, n % 3u});
  for (Case c : std::vector<Case>{{320, 200, 0},
                                  {320, 200, 0},
                                  {320, 200, 1},
                                  {640, 480, 1},
                                  {640, 480, 7},
                                  {7, 5, 0},
                                  {1, 1, 2},
                                  {800, 600, 3},
                                  {1, 17, 3}})
    cases.push_back(c);
  IndexedCrc crc, bare;  // bare: the same pictures without their RGB (the page's log)
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const Picture p = Indexed(c.width, c.height, seed++, Palette(c.palette));
    ASSERT_TRUE(IndexedCrc::Takes(p));
    EXPECT_EQ(crc(p), Zlib(p)) << c.width << "x" << c.height << " palette " << c.palette;
    Picture registers = p;
    registers.rgb.clear();
    ASSERT_TRUE(IndexedCrc::Takes(registers));
    EXPECT_EQ(bare(registers), Zlib(p)) << c.width << "x" << c.height << " without RGB";
  }
}

// Pictures that keep their registers while the palette changes (a fade, a colour cycle), in one
// run: the registers coming back after others, the size changing with the same registers, pixel
// counts around the steps of four and sixteen, one colour throughout, changes only to registers
// no pixel uses, and no pixels at all.
TEST(IndexedCrc, PicturesThatKeepTheirRegistersWhileThePaletteChanges) {
  struct Step {
    uint16_t width, height;
    uint32_t registers;   // seed of the registers; 0: every pixel register 9
    uint32_t palette;     // seed of the palette
    bool keep_9 = false;  // register 9 keeps its colour of the step before
  };
  std::vector<Step> steps = {
      {320, 200, 1, 0}, {320, 200, 1, 1}, {320, 200, 1, 2},       {320, 200, 1, 0},
      {320, 200, 2, 0}, {320, 200, 2, 3}, {320, 200, 1, 3},       {320, 200, 1, 4},
      {200, 320, 1, 5}, {640, 480, 0, 5}, {640, 480, 0, 6, true}, {640, 480, 0, 7},
      {0, 0, 1, 1},     {0, 0, 1, 2},     {640, 480, 3, 1},       {640, 480, 3, 2}};
  for (uint16_t n = 1; n <= 35; ++n) {
    for (uint32_t palette : {7u, 8u, 9u}) steps.push_back({n, 1, n, palette});
  }
  IndexedCrc crc;
  std::vector<uint8_t> before;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    std::vector<uint8_t> palette = Palette(s.palette);
    if (s.keep_9) std::copy(&before[27], &before[30], &palette[27]);
    Picture p = Indexed(s.width, s.height, s.registers, palette);
    if (s.registers == 0) {
      std::fill(p.indices.begin(), p.indices.end(), 9);
      for (size_t k = 0; k < p.indices.size(); ++k) {
        std::copy(&palette[27], &palette[30], &p.rgb[3 * k]);
      }
    }
    EXPECT_EQ(crc(p), Zlib(p)) << "step " << i << ": " << s.width << "x" << s.height;
    before = palette;
  }
}

// Registers or a palette missing or at another size: not one it takes (PictureCrc then hashes
// the bytes).
TEST(IndexedCrc, TakesOnlyPicturesWithTheirRegistersAndPalette) {
  const Picture whole = Indexed(16, 2, 3, Palette(0));
  EXPECT_TRUE(IndexedCrc::Takes(whole));
  Picture p = whole;
  p.indices.clear();
  EXPECT_FALSE(IndexedCrc::Takes(p));
  p = whole;
  p.indices.pop_back();
  EXPECT_FALSE(IndexedCrc::Takes(p));
  p = whole;
  p.palette.resize(767);
  EXPECT_FALSE(IndexedCrc::Takes(p));
  p = whole;
  p.palette.clear();
  EXPECT_FALSE(IndexedCrc::Takes(p));
  p = whole;
  p.rgb.pop_back();
  EXPECT_FALSE(IndexedCrc::Takes(p));
}

// A run that mixes pictures with registers and pictures of bytes only (a direct-colour mode, a
// blank screen) through one PictureCrc.
TEST(IndexedCrc, PictureCrcTakesEitherKindInOneRun) {
  PictureCrc crc;
  std::vector<Picture> run;
  run.push_back(Indexed(320, 200, 1, Palette(0)));
  run.push_back(run.back());
  run.back().indices.clear();
  run.back().palette.clear();
  run.back().rgb[3 * 320 * 5] ^= 0x80;
  run.push_back(Indexed(320, 200, 1, Palette(1)));
  run.push_back(Indexed(320, 200, 2, Palette(1)));
  run.push_back(Picture{320, 200, std::vector<uint8_t>(320 * 200 * 3)});
  run.push_back(Indexed(33, 3, 4, Palette(2)));
  for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(crc(run[i]), Zlib(run[i])) << "picture " << i;
}

}  // namespace
}  // namespace vistrel::host
