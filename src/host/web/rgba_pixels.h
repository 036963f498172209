#pragma once
// The canvas takes four bytes a pixel (red, green, blue, alpha); the emulated display hands
// over three.
#include <cstddef>
#include <cstdint>

namespace vistrel::host::web {

// `pixels` RGB24 pixels from `rgb` into opaque RGBA at `rgba` (4 * pixels bytes).
void RgbToRgba(const uint8_t* rgb, size_t pixels, uint8_t* rgba);

}  // namespace vistrel::host::web
