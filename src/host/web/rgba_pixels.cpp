#include "host/web/rgba_pixels.h"

#include <bit>
#include <cstring>

namespace vistrel::host::web {

// Every picture of a movie passes here, so it goes four pixels at a time: three words in, four
// out, each shifted into place, instead of twelve byte moves and four alpha stores. A word's low
// byte is its first in memory (WebAssembly is little-endian, and so are the machines the tests
// run on).
static_assert(std::endian::native == std::endian::little);
void RgbToRgba(const uint8_t* rgb, size_t pixels, uint8_t* rgba) {
  constexpr uint32_t kOpaque = 0xFF000000u;
  size_t i = 0;
  for (; i + 4 <= pixels; i += 4, rgb += 12, rgba += 16) {
    uint32_t in[3];
    std::memcpy(in, rgb, sizeof in);
    const uint32_t out[4] = {
        (in[0] & 0x00FFFFFFu) | kOpaque,
        (in[0] >> 24) | ((in[1] & 0xFFFFu) << 8) | kOpaque,
        (in[1] >> 16) | ((in[2] & 0xFFu) << 16) | kOpaque,
        (in[2] >> 8) | kOpaque,
    };
    std::memcpy(rgba, out, sizeof out);
  }
  for (; i < pixels; ++i, rgb += 3, rgba += 4) {
    rgba[0] = rgb[0];
    rgba[1] = rgb[1];
    rgba[2] = rgb[2];
    rgba[3] = 0xFF;
  }
}

}  // namespace vistrel::host::web
