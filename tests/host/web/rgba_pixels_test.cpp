// The canvas's RGBA from the display's RGB24: every byte in place, alpha opaque, for any number
// of pixels (the four-at-a-time loop and the pixels after it), and nothing written past the end.
// A picture over the one before: the same RGBA, and the rows from the first to the last that
// changed, a change in any byte of any pixel of a row counting.
#include "host/web/rgba_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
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

std::vector<uint8_t> TestPicture(size_t width, size_t height) {
  std::vector<uint8_t> rgb(width * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37 + i / 251);
  return rgb;
}

TEST(RgbaPixels, ChangedRowsAreThoseFromTheFirstToTheLastThatDiffer) {
  // {width, height, changed rows, changed byte of a pixel (0-2), pixel in its row, expected}.
  // Widths that end on a group of four and ones that leave pixels after it; the change in the
  // last pixel of a row lands in those.
  using Changes = std::vector<size_t>;
  const std::vector<std::tuple<size_t, size_t, Changes, int, size_t, RowSpan>> cases = {
      {8, 5, {}, 0, 0, RowSpan{0, 0}},     {8, 5, {0}, 0, 0, RowSpan{0, 1}},
      {8, 5, {4}, 2, 7, RowSpan{4, 1}},    {7, 5, {4}, 1, 6, RowSpan{4, 1}},
      {7, 5, {1, 3}, 2, 5, RowSpan{1, 3}}, {5, 6, {0, 5}, 0, 4, RowSpan{0, 6}},
      {1, 3, {2}, 1, 0, RowSpan{2, 1}},    {640, 480, {158, 200, 178}, 0, 321, RowSpan{158, 43}},
  };
  for (const auto& [width, height, changed, byte, pixel, expected] : cases) {
    const std::vector<uint8_t> before = TestPicture(width, height);
    std::vector<uint8_t> after = before;
    for (size_t row : changed) after[(row * width + pixel) * 3 + byte] ^= 0x80;
    std::vector<uint8_t> rgba(width * height * 4 + 4, 0x5A);
    RgbToRgba(before.data(), width * height, rgba.data());
    const RowSpan rows = RgbToRgbaChangedRows(after.data(), width, height, rgba.data());
    EXPECT_EQ(rows, expected) << width << "x" << height << ", first changed row "
                              << (changed.empty()
                                      ? 0
                                      : *std::min_element(changed.begin(), changed.end()));
    std::vector<uint8_t> whole(width * height * 4 + 4, 0x5A);
    RgbToRgba(after.data(), width * height, whole.data());
    EXPECT_EQ(rgba, whole) << width << "x" << height << ": not the picture's RGBA";
  }
}

TEST(RgbaPixels, AChangedAlphaCountsAsAChangedRow) {
  // What the canvas was given before is whatever the memory held: a pixel of the same colour
  // that was not opaque there is not the same pixel.
  const std::vector<uint8_t> rgb = TestPicture(6, 3);
  std::vector<uint8_t> rgba(6 * 3 * 4);
  RgbToRgba(rgb.data(), 6 * 3, rgba.data());
  rgba[(1 * 6 + 5) * 4 + 3] = 0;
  EXPECT_EQ(RgbToRgbaChangedRows(rgb.data(), 6, 3, rgba.data()), (RowSpan{1, 1}));
  EXPECT_EQ(rgba[(1 * 6 + 5) * 4 + 3], 0xFF);
  EXPECT_EQ(RgbToRgbaChangedRows(rgb.data(), 6, 3, rgba.data()), RowSpan{});
}

}  // namespace
}  // namespace vistrel::host::web
