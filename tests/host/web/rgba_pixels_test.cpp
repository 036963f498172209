// The canvas's RGBA from the display's RGB24: every byte in place, alpha opaque, for any number
// of pixels (the four-at-a-time loop and the pixels after it), and nothing written past the end.
#include "host/web/rgba_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::host::web {
namespace {

TEST(RgbaPixels, EveryPixelInPlaceAndOpaque) {
  for (size_t pixels : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 13u, 640u * 480u}) {
    std::vector<uint8_t> rgb(pixels * 3);
    // Bytes that differ from one another and from their neighbours, 0x00 and 0xFF included.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37 + i / 251);
    std::vector<uint8_t> rgba(pixels * 4 + 4, 0x5A);
    RgbToRgba(rgb.data(), pixels, rgba.data());
    for (size_t p = 0; p < pixels; ++p) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(rgba[p * 4 + c], rgb[p * 3 + c]) << pixels << " pixels, pixel " << p;
      }
      ASSERT_EQ(rgba[p * 4 + 3], 0xFF) << pixels << " pixels, pixel " << p;
    }
    for (size_t i = pixels * 4; i < rgba.size(); ++i) {
      EXPECT_EQ(rgba[i], 0x5A) << "written past " << pixels << " pixels";
    }
  }
}

}  // namespace
}  // namespace vistrel::host::web
