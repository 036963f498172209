#include "host/web/rgba_pixels.h"

#include <bit>
#include <cstring>

namespace vistrel::host::web {

namespace {

// Every picture of a movie passes here, so it goes four pixels at a time: three words in, four
// out, each shifted into place, instead of twelve byte moves and four alpha stores. A word's low
// byte is its first in memory (WebAssembly is little-endian, and so are the machines the tests
// run on). Comparing, it gives the bits in which the new pixels differ from those they replaced.
static_assert(std::endian::native == std::endian::little);
template <bool kCompare>
uint32_t ConvertPixels(const uint8_t* rgb, size_t pixels, uint8_t* rgba) {
  constexpr uint32_t kOpaque = 0xFF000000u;
  uint32_t differ = 0;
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
    if constexpr (kCompare) {
      uint32_t old[4];
      std::memcpy(old, rgba, sizeof old);
      differ |= (out[0] ^ old[0]) | (out[1] ^ old[1]) | (out[2] ^ old[2]) | (out[3] ^ old[3]);
    }
    std::memcpy(rgba, out, sizeof out);
  }
  for (; i < pixels; ++i, rgb += 3, rgba += 4) {
    const uint8_t out[4] = {rgb[0], rgb[1], rgb[2], 0xFF};
    if constexpr (kCompare) {
      for (int c = 0; c < 4; ++c) differ |= uint32_t(out[c] ^ rgba[c]);
    }
    std::memcpy(rgba, out, sizeof out);
  }
  return differ;
}

}  // namespace

void RgbToRgba(const uint8_t* rgb, size_t pixels, uint8_t* rgba) {
  ConvertPixels<false>(rgb, pixels, rgba);
}

RowSpan RgbToRgbaChangedRows(const uint8_t* rgb, size_t width, size_t height, uint8_t* rgba) {
  // Each row is written whether or not it changed (a compare first would read it twice); what
  // the page then hands the canvas is only the rows that did.
  size_t first = height, end = 0;
  for (size_t y = 0; y < height; ++y) {
    if (ConvertPixels<true>(rgb + y * width * 3, width, rgba + y * width * 4) == 0) continue;
    if (first == height) first = y;
    end = y + 1;
  }
  return first == height ? RowSpan{} : RowSpan{first, end - first};
}

}  // namespace vistrel::host::web
