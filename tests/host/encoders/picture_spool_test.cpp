// The spool the streamed exports start again from when a larger screen comes: every picture
// comes back exactly as it was put, with its times, from a file that holds only what changed.
#include "host/encoders/picture_spool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::host {
namespace {

// Rings of 64 shades, their colours turned by `turn`: what a palette cycle shows.
Picture Rings(uint16_t width, uint16_t height, int turn) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const int shade =
          (int((x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2)) / 97 +
           turn) &
          63;
      uint8_t* px = &p.rgb[(y * width + x) * 3];
      px[0] = uint8_t(shade * 4);
      px[1] = uint8_t(255 - shade * 4);
      px[2] = uint8_t(shade * 2);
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
      Rings(320, 200, 1),  // every colour turned, no index moved
      Rings(320, 200, 2),
      Rings(320, 200, 2),  // the same again
      Rings(640, 480, 5),  // a larger screen
      Rings(160, 120, 7),  // and a smaller one
      Rings(320, 200, 2),  // back to the first size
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
  // A picture is 192,000 bytes: a moved square and a palette cycle cost a small share of it.
  EXPECT_LT(sizes[2], 1'000u);
  EXPECT_LT(sizes[4], sizes[0]);
  EXPECT_EQ(sizes[5], 0u);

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
