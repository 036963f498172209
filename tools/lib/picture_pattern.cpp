/*
 * Computes a test picture from sine waves and a fixed-seed number generator, with a grey palette
 * in which each index is its own brightness.
 */
#include "lib/picture_pattern.h"

#include <cmath>

namespace vistrel::tools {

std::vector<uint8_t> PhotoPixels(uint16_t width, uint16_t height) {
  std::vector<uint8_t> out(size_t(width) * height);
  uint32_t s = 12345;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps at 32 bits by definition. The state runs on from pixel to pixel,
      // so another width gives the same position different grain.
      s = s * 1103515245u + 12345u;
      const double shade =
          96 + 60 * std::sin(x / 53.0) * std::cos(y / 37.0) + 40 * std::sin((x + y) / 97.0);
      // The low bits of such a generator repeat after short periods, so the upper half is used.
      // The remainder 0 to 6 becomes -3 to 3.
      const int grain = int((s >> 16) % 7) - 3;
      out[size_t(y) * width + x] = uint8_t(std::lround(shade) + grain);
    }
  return out;
}

std::vector<uint8_t> GreyRampPalette() {
  std::vector<uint8_t> out(768);
  for (int i = 0; i < 256; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = uint8_t(i);
  return out;
}

}  // namespace vistrel::tools
