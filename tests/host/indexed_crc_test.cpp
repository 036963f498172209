#include "host/indexed_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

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
  IndexedCrc crc;
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const Picture p = Indexed(c.width, c.height, seed++, Palette(c.palette));
    ASSERT_TRUE(IndexedCrc::Takes(p));
    EXPECT_EQ(crc(p), Zlib(p)) << c.width << "x" << c.height << " palette " << c.palette;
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
