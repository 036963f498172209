#pragma once
// Header only: screens for the snapshot tests. Sets a mode, puts a picture on the whole screen
// through the program's own drawing, a palette into the DAC, and reads back what a snapshot
// file holds.
#include <cstdint>
#include <string>
#include <vector>

#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "image/image_store.h"
#include "image/program_fixture.h"
#include "image/snapshot.h"
#include "lib/screen_picture.h"

namespace vistrel::test {

// The mode number for a screen size: 13h, or the VESA mode of that size.
inline uint16_t ModeFor(uint16_t width, uint16_t height) {
  if (width == 320 && height == 200) return 0x13;
  return Select_Resolution(int16_t(width), int16_t(height), 0x13);
}

// Fills the screen of the current mode with `pixels` (driver_xres x driver_yres, top row first)
// and the DAC with `palette` (6-bit values).
inline void PutScreen(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
  tools::PutScreen(pixels, palette, driver_xres, driver_yres);
}

// What is on the screen now, row by row.
inline std::vector<uint8_t> Screen() {
  std::vector<uint8_t> out(size_t(driver_xres) * driver_yres);
  for (uint16_t y = 0; y < driver_yres; ++y) ReadScreenRow(y, out.data() + size_t(y) * driver_xres);
  return out;
}

// A screen with something of everything an encoder meets: runs of every length around the
// limits of the three formats, single pixels of every value, noise, and long flat areas.
inline std::vector<uint8_t> MixedScreen(uint16_t width, uint16_t height, uint32_t seed) {
  std::vector<uint8_t> out = NoisePixels(size_t(width) * height, seed);
  const uint32_t runs[] = {1, 2, 3, 62, 63, 64, 65, 127, 128, 129, 130, 256};
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = out.data() + size_t(y) * width;
    if (y % 4 == 0) {
      // Runs one after another, of values below and above C0h.
      uint32_t x = 0;
      for (uint32_t i = 0; x < width; ++i) {
        const uint32_t n = runs[(i + y) % (sizeof runs / sizeof runs[0])];
        const uint8_t v = uint8_t((i * 37 + y) & 0xFF);
        for (uint32_t k = 0; k < n && x < width; ++k) row[x++] = v;
      }
    } else if (y % 4 == 1) {
      for (uint32_t x = 0; x < width; ++x) row[x] = uint8_t(x + y);  // every value, alone
    } else if (y >= height / 2 && y % 4 == 2) {
      for (uint32_t x = 0; x < width; ++x) row[x] = 0xC7;  // a flat band
    }
  }
  return out;
}

inline std::vector<uint8_t> SixBitPalette(uint32_t seed) {
  std::vector<uint8_t> p = NoisePixels(768, seed);
  for (uint8_t& v : p) v &= 63;
  return p;
}

}  // namespace vistrel::test
