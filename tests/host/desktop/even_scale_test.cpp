// The one-pass scaling into the window's place, against the exact shares: a window pixel shows
// each source pixel in proportion to how much of it that pixel covers.
#include "host/desktop/even_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vistrel::host {
namespace {

// A source of distinct grey, red and blue ramps, so that a pixel taken from the wrong place or a
// channel mixed into another shows.
std::vector<uint32_t> Source(int w, int h) {
  std::vector<uint32_t> s(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s[size_t(y) * w + x] = uint32_t((x * 37 + y * 11) & 255) << 16 |
                             uint32_t((x * 5 + y * 71) & 255) << 8 | uint32_t((x ^ y) * 13 & 255);
  return s;
}

// How much of window pixel x (of out) source pixel c (of src) covers, from 0 to 1.
double Share(int x, int out, int c, int src) {
  const double from = double(x) * src / out, to = double(x + 1) * src / out;
  return std::max(0.0, std::min(to, double(c + 1)) - std::max(from, double(c))) / (to - from);
}

struct Case {
  const char* what;
  int src_w, src_h, out_w, out_h;
};

class EvenScaleTest : public ::testing::TestWithParam<Case> {};

TEST_P(EvenScaleTest, EachPixelShowsTheSourcePixelsItCoversByTheirShares) {
  const Case& c = GetParam();
  const std::vector<uint32_t> src = Source(c.src_w, c.src_h);
  const int pitch = c.out_w * 4 + 12;  // a pitch wider than the row, as textures may have
  std::vector<uint8_t> out(size_t(pitch) * c.out_h, 0xAB);
  EvenScale scale;
  scale.resize(c.src_w + 3, c.src_h, c.out_w, c.out_h);  // another size first: redone below
  scale.resize(c.src_w, c.src_h, c.out_w, c.out_h);
  scale.scale(src.data(), out.data(), pitch);
  int worst = 0;
  for (int y = 0; y < c.out_h; ++y) {
    for (int x = 0; x < c.out_w; ++x) {
      uint32_t got;
      std::memcpy(&got, &out[size_t(y) * pitch + size_t(x) * 4], 4);
      for (int shift : {0, 8, 16}) {
        double want = 0;
        for (int sy = 0; sy < c.src_h; ++sy) {
          const double ys = Share(y, c.out_h, sy, c.src_h);
          if (ys == 0) continue;
          for (int sx = 0; sx < c.src_w; ++sx) {
            const double xs = Share(x, c.out_w, sx, c.src_w);
            if (xs > 0) want += ys * xs * double(src[size_t(sy) * c.src_w + sx] >> shift & 255);
          }
        }
        worst = std::max(worst, std::abs(int(got >> shift & 255) - int(want + 0.5)));
      }
      ASSERT_EQ(got >> 24, 0u) << c.what << ": pixel " << x << "," << y;
    }
    // Nothing is written past the row, into the rest of the pitch.
    for (int k = c.out_w * 4; k < pitch; ++k) ASSERT_EQ(out[size_t(y) * pitch + k], 0xAB) << c.what;
  }
  // Blending twice (a column share, then a row share) rounds twice.
  EXPECT_LE(worst, 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Places, EvenScaleTest,
    ::testing::Values(Case{"the same size", 16, 10, 16, 10},
                      Case{"whole multiples", 16, 10, 48, 30},
                      Case{"320x200 in 640x480: 2.4 rows each", 16, 10, 32, 24},
                      Case{"640x400 in 640x480: 1.2 rows each", 16, 10, 16, 12},
                      Case{"320x200 in 960x720: 3.6 rows each", 16, 10, 48, 36},
                      Case{"uneven in both directions", 7, 5, 17, 13}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Stripes of black and white rows come out with every white row covering the same share of the
// window, where a plain enlargement makes rows of two and three window rows alternate.
TEST(EvenScale, EveryStripeTakesTheSameShareOfTheWindow) {
  const int w = 4, h = 10, out_h = 24;
  std::vector<uint32_t> src(size_t(w) * h);
  for (int y = 0; y < h; ++y) std::fill_n(&src[size_t(y) * w], w, y % 2 ? 0xFFFFFFu : 0u);
  std::vector<uint8_t> out(size_t(w) * 4 * out_h);
  EvenScale scale;
  scale.resize(w, h, w, out_h);
  scale.scale(src.data(), out.data(), w * 4);
  double white = 0;
  for (int y = 0; y < out_h; ++y) white += out[size_t(y) * w * 4] / 255.0;
  EXPECT_NEAR(white, out_h / 2.0, 0.05);
  // The first white row covers window rows 2.4 to 4.8: 0.6 of row 2, all of row 3, 0.8 of row 4.
  EXPECT_NEAR(out[size_t(2) * w * 4] / 255.0, 0.6, 0.01);
  EXPECT_EQ(out[size_t(3) * w * 4], 255);
  EXPECT_NEAR(out[size_t(4) * w * 4] / 255.0, 0.8, 0.01);
}

}  // namespace
}  // namespace vistrel::host
