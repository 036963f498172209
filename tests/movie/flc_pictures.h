#pragma once
// Pictures for FLC test movies and what the screen must show of them once placed: centred when
// smaller than the screen, its centre when larger, margins in colour 0.
#include <cstdint>
#include <vector>

#include "display/bank.h"
#include "display/video_mode.h"
#include "lib/flc_writer.h"

namespace vistrel::test {

// Picture `index` of a movie of that size: a gradient with moving word patterns (pairs of
// alternating colours, which the word delta sends as repeated words), a block of noise whose
// place moves from picture to picture, and a palette that turns.
inline tools::FlcPicture FlcTestPicture(int width, int height, int index) {
  tools::FlcPicture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(size_t(width) * height);
  uint32_t noise = 12345u + uint32_t(index) * 977u;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      uint8_t v = uint8_t(1 + (x / 8 + y / 4 + index) % 60);
      if ((y / 6 + index) % 3 == 0) v = (x & 1) ? uint8_t(100 + index) : uint8_t(200 - index);
      const int bx = (index * 37) % (width > 64 ? width - 64 : 1);
      if (x >= bx && x < bx + 64 && y % 5 != 0) {
        noise = noise * 1103515245u + 12345u;
        v = uint8_t(noise >> 16);
      }
      p.pixels[size_t(y) * width + x] = v;
    }
  }
  // The last column changes alone in some rows, as the last-pixel word of odd widths carries.
  for (int y = 0; y < height; y += 7)
    p.pixels[size_t(y) * width + width - 1] = uint8_t(240 + index);
  p.palette.resize(768);
  for (int k = 0; k < 768; k++) p.palette[k] = uint8_t((k * 7 + index * 5) % 64);
  return p;
}

inline std::vector<tools::FlcPicture> FlcTestPictures(int width, int height, int count) {
  std::vector<tools::FlcPicture> pictures;
  for (int i = 0; i < count; i++) pictures.push_back(FlcTestPicture(width, height, i));
  return pictures;
}

// The screen row y as it must look with the picture placed on a screen cleared to 0.
inline std::vector<uint8_t> ExpectedRow(const tools::FlcPicture& p, int y) {
  std::vector<uint8_t> row(driver_xres, 0);
  const int xres = driver_xres, yres = driver_yres;
  const int sx = p.width > xres ? 0 : (xres - p.width) / 2;
  const int cx = p.width > xres ? (p.width - xres) / 2 : 0;
  const int sy = p.height > yres ? 0 : (yres - p.height) / 2;
  const int cy = p.height > yres ? (p.height - yres) / 2 : 0;
  const int my = y - sy + cy;
  if (y < sy || my >= p.height) return row;
  for (int x = sx; x < xres; x++) {
    const int mx = x - sx + cx;
    if (mx >= p.width) break;
    row[x] = p.pixels[size_t(my) * p.width + mx];
  }
  return row;
}

// The first screen row that differs from the picture's placement, or -1.
inline int FirstWrongRow(const tools::FlcPicture& p) {
  std::vector<uint8_t> row(driver_xres);
  for (int y = 0; y < driver_yres; y++) {
    ReadScreenRow(uint16_t(y), row.data());
    if (row != ExpectedRow(p, y)) return y;
  }
  return -1;
}

}  // namespace vistrel::test
