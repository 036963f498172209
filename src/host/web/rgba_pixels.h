#pragma once
// The canvas takes four bytes a pixel (red, green, blue, alpha); the emulated display hands
// over three.
#include <cstddef>
#include <cstdint>

namespace vistrel::host::web {

// `pixels` RGB24 pixels from `rgb` into opaque RGBA at `rgba` (4 * pixels bytes).
void RgbToRgba(const uint8_t* rgb, size_t pixels, uint8_t* rgba);

// Rows `first` to `first + count - 1`; none when `count` is 0.
struct RowSpan {
  size_t first = 0, count = 0;
  bool operator==(const RowSpan&) const = default;
};

// A picture of `width` x `height` RGB24 pixels into the RGBA picture at `rgba`, as RgbToRgba
// does; gives the rows from the first to the last that came out different from what `rgba`
// held before.
RowSpan RgbToRgbaChangedRows(const uint8_t* rgb, size_t width, size_t height, uint8_t* rgba);

}  // namespace vistrel::host::web
