// The spool the streamed exports start again from when a larger screen comes: every picture
// comes back exactly as it was put, with its times, from a file that holds only what changed.
#include "host/encoders/picture_spool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::host {
namespace {

// Rings of 200 shades, their colours turned by `turn` (a palette cycle) and dimmed to
// `light`/4 (a fade).
Picture Rings(uint16_t width, uint16_t height, int turn, int light = 4) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = x - width / 2, dy = y - height / 2;
      const int shade = ((dx * dx + dy * dy) / 97 + turn) % 200;
      uint8_t* px = &p.rgb[(size_t(y) * width + size_t(x)) * 3];
      px[0] = uint8_t(shade * light / 4);
      px[1] = uint8_t((255 - shade) * light / 4);
      px[2] = uint8_t(shade / 2 * light / 4);
    }
  }
  return p;
}

Picture WithSquare(Picture p, size_t left, size_t top) {
  for (size_t y = top; y < top + 8; ++y) {
    for (size_t x = left; x < left + 8; ++x) {
      uint8_t* px = &p.rgb[(y * p.width + x) * 3];
      px[0] = px[1] = px[2] = 255;
    }
  }
  return p;
}

TEST(PictureSpool, GivesBackEveryPictureWithItsTimesAndKeepsOnlyWhatChanged) {
  const Picture rings = Rings(320, 200, 0);
  std::vector<Picture> put = {
      rings,
      WithSquare(rings, 10, 10),  // a small change
      WithSquare(rings, 11, 10),
      Rings(320, 200, 1),
      Rings(320, 200, 2),                         // a palette cycle
      Rings(320, 200, 2, 3),                      // a fade
      WithSquare(Rings(320, 200, 2, 3), 30, 30),  // drawn on after both
      Rings(640, 480, 5),                         // a larger screen
      Rings(160, 120, 7),                         // and a smaller one
      Rings(320, 200, 2),                         // back to the first size
  };
  PictureSpool spool;
  std::vector<uint64_t> sizes;
  for (size_t i = 0; i < put.size(); ++i) {
    Picture given = put[i];  // its pixels may be taken
    const uint64_t before = spool.bytes();
    spool.put(given, i * 100, i * 100 + 40);
    sizes.push_back(spool.bytes() - before);
  }
  EXPECT_EQ(spool.size(), put.size());
  // A picture is 192,000 bytes: a moved square costs a small share of it, a palette cycle and a
  // fade their pairs of colours (six bytes for each of the 200).
  EXPECT_LT(sizes[2], 1'000u);
  EXPECT_EQ(sizes[4], 1'200u);
  EXPECT_EQ(sizes[5], 1'200u);

  size_t i = 0;
  spool.replay([&](const Picture& picture, uint64_t start_ms, uint64_t end_ms) {
    SCOPED_TRACE("picture " + std::to_string(i));
    EXPECT_LT(i, put.size());
    if (i >= put.size()) return false;
    EXPECT_EQ(picture.width, put[i].width);
    EXPECT_EQ(picture.height, put[i].height);
    EXPECT_TRUE(picture.rgb == put[i].rgb);
    EXPECT_EQ(start_ms, i * 100);
    EXPECT_EQ(end_ms, i * 100 + 40);
    ++i;
    return true;
  });
  EXPECT_EQ(i, put.size());

  // It can be replayed again, and stopped part of the way.
  size_t seen = 0;
  spool.replay([&](const Picture&, uint64_t, uint64_t) { return ++seen < 3; });
  EXPECT_EQ(seen, 3u);
}

}  // namespace
}  // namespace vistrel::host
