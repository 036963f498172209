/*
 * Makes test pictures and palettes by formula, so equal arguments give equal bytes, and turns
 * pixels with a palette into plain RGB to compare with.
 */
#include "support/vsl_pictures.h"

namespace vistrel::test {

std::vector<uint8_t> VslPixels(int index) {
  std::vector<uint8_t> p(tools::VSL_PICTURE_BYTES);
  for (int y = 0; y < 200; ++y) {
    // Tiles of 16x25 in colours 0 to 7: x 40, y 60 gives 2 + 2 = 4.
    for (int x = 0; x < 320; ++x) p[y * 320 + x] = uint8_t((x / 16 + y / 25) % 8);
  }
  // A block of 40x30 in its own colours, a step further to the right in each picture.
  const int left = 8 + 24 * (index % 11), top = 20 + 12 * (index % 13);
  // left is at most 248 and top at most 164, so the block ends before column 288 and row 194,
  // inside the picture. This needs an index that is not negative.
  for (int y = top; y < top + 30; ++y) {
    for (int x = left; x < left + 40; ++x) p[y * 320 + x] = uint8_t(8 + (x + y + index) % 40);
  }
  return p;
}

std::vector<uint8_t> VslPalette(int shade) {
  std::vector<uint8_t> palette(tools::VSL_PALETTE_BYTES);
  for (int i = 0; i < 256; ++i) {
    // Colour 10 in shade 1 gets 17, 7 and 56.
    palette[3 * i] = uint8_t((i * 7 + shade * 11) % 64);
    palette[3 * i + 1] = uint8_t((i * 13 + shade * 5) % 64);
    palette[3 * i + 2] = uint8_t((63 - i + shade * 3) % 64);
  }
  return palette;
}

std::vector<tools::VslPicture> VslPictures(int count, int shade) {
  std::vector<tools::VslPicture> pictures;
  for (int i = 0; i < count; ++i) {
    tools::VslPicture p;
    p.pixels = VslPixels(i);
    p.palette = VslPalette(shade);
    pictures.push_back(p);
  }
  return pictures;
}

std::vector<uint8_t> VslRgb(const std::vector<uint8_t>& pixels,
                            const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (uint8_t index : pixels) {
    for (int c = 0; c < 3; ++c) {
      const uint8_t v = palette[index * 3 + c];
      // Widens six bits to eight by repeating the top two: 0 stays 0, 32 becomes 130 and 63
      // becomes 255.
      rgb.push_back(uint8_t((v << 2) | (v >> 4)));
    }
  }
  return rgb;
}

}  // namespace vistrel::test
