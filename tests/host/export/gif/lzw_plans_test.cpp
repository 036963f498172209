// A movie's frames coded with the clears found for an earlier frame of the same size, while they
// serve it about as well; a frame that codes clearly worse is searched again.
#include "host/export/gif/lzw_plans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "host/export/gif/gif_lzw.h"

namespace vistrel::host {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// A smooth picture of every index, such as a palette-cycled movie shows.
std::vector<uint8_t> Plasma() {
  std::vector<uint8_t> out(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double v = std::sin(x / 17.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0);
      out[size_t(y) * kWidth + size_t(x)] = uint8_t(int((v + 3) * 42.6) & 0xFF);
    }
  }
  return out;
}

std::vector<uint8_t> Decoded(const std::vector<uint8_t>& codes, size_t count) {
  std::vector<uint8_t> out(count);
  EXPECT_TRUE(LzwDecode(codes.data(), codes.size(), 8, out.data(), out.size()));
  return out;
}

TEST(LzwPlans, TheNextFrameTakesTheClearsFoundForTheLastUntilTheyServeItWorse) {
  const std::vector<uint8_t> first = Plasma();
  // The palette turned by one: every index another, the strings the same.
  std::vector<uint8_t> cycled = first;
  for (uint8_t& v : cycled) v = uint8_t(v + 1);
  // Moved up five rows (further than the search's steps between clears): the clears found for
  // the first frame no longer the best, but near enough.
  std::vector<uint8_t> moved(first.size());
  for (size_t i = 0; i < moved.size(); ++i) moved[i] = cycled[(i + 5 * kWidth) % moved.size()];
  std::mt19937 random(3);
  std::vector<uint8_t> noise(first.size());
  for (uint8_t& v : noise) v = uint8_t(random());

  LzwClears clears;
  const std::vector<uint8_t> searched = LzwEncode(first.data(), first.size(), 8, &clears);
  ASSERT_FALSE(clears.empty());

  LzwPlans plans;
  EXPECT_EQ(plans.encode(first.data(), first.size(), 8), searched);
  const std::vector<uint8_t> cycled_codes = plans.encode(cycled.data(), cycled.size(), 8);
  EXPECT_EQ(cycled_codes.size(), searched.size());
  EXPECT_EQ(Decoded(cycled_codes, cycled.size()), cycled);

  const std::vector<uint8_t> moved_codes = plans.encode(moved.data(), moved.size(), 8);
  EXPECT_EQ(moved_codes, LzwEncodeWith(moved.data(), moved.size(), 8, clears));
  EXPECT_NE(moved_codes, LzwEncode(moved.data(), moved.size(), 8));
  EXPECT_EQ(Decoded(moved_codes, moved.size()), moved);

  // Noise codes far worse with the plasma's clears: searched for itself.
  const std::vector<uint8_t> noise_codes = plans.encode(noise.data(), noise.size(), 8);
  EXPECT_EQ(noise_codes, LzwEncode(noise.data(), noise.size(), 8));
  EXPECT_EQ(Decoded(noise_codes, noise.size()), noise);
}

}  // namespace
}  // namespace vistrel::host
