#include "host/picture_crc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/crc32.h"

namespace vistrel::host {
namespace {

Picture Pattern(uint16_t width, uint16_t height, uint32_t seed) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = uint8_t((i + seed) * 2654435761u >> 13);
  return p;
}

// One run's pictures through one PictureCrc, each against the CRC of all its bytes: rows that
// change and rows that stay, the first and last rows, a picture shown again, sizes that come
// and go (rows of lengths off the CRC's sixteen-byte steps, one row, one column), and none.
TEST(PictureCrc, EveryPictureOfARunGivesTheCrcOfAllItsBytes) {
  struct Step {
    uint16_t width, height;
    std::vector<int> rows_changed;  // -1: a new picture altogether
  };
  const std::vector<Step> steps = {{320, 200, {-1}},
                                   {320, 200, {}},
                                   {320, 200, {0}},
                                   {320, 200, {199}},
                                   {320, 200, {5, 6, 100}},
                                   {640, 480, {-1}},
                                   {640, 480, {479, 0}},
                                   {320, 200, {-1}},
                                   {320, 200, {1}},
                                   {7, 5, {-1}},
                                   {7, 5, {2}},
                                   {1, 1, {-1}},
                                   {1, 1, {0}},
                                   {5, 7, {-1}},
                                   {5, 7, {3}},
                                   {0, 0, {-1}},
                                   {320, 200, {-1}},
                                   {320, 200, {199, 198}}};
  PictureCrc crc;
  Picture p;
  uint32_t seed = 1;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const size_t row = size_t(s.width) * 3;
    if (s.rows_changed == std::vector<int>{-1}) {
      p = Pattern(s.width, s.height, seed++);
    } else {
      for (int y : s.rows_changed) p.rgb[y * row + (seed++ % row)] ^= 0x5A;
    }
    EXPECT_EQ(crc(p), Crc32(p.rgb.data(), p.rgb.size())) << "step " << i;
  }
}

// A picture that goes back to the one before the last: its rows' CRCs are made again, not kept.
TEST(PictureCrc, APictureThatComesBackIsHashedAsItIsNow) {
  PictureCrc crc;
  const Picture a = Pattern(64, 3, 7);
  Picture b = a;
  b.rgb[64 * 3 + 10] ^= 1;
  for (const Picture* p : std::vector<const Picture*>{&a, &b, &a, &a, &b}) {
    EXPECT_EQ(crc(*p), Crc32(p->rgb.data(), p->rgb.size()));
  }
  EXPECT_NE(crc(a), crc(b));
}

}  // namespace
}  // namespace vistrel::host
