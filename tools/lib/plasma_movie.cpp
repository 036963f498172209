/*
 * Computes all plasma pictures first, then encodes them together as an FLC.
 */
#include "lib/plasma_movie.h"

#include <cmath>

namespace vistrel::tools {

Bytes PlasmaFlc(int frames, int width, int height) {
  std::vector<FlcPicture> pictures;
  for (int f = 0; f < frames; ++f) {
    FlcPicture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * height);
    // The frames divide one full turn evenly, so the step from the last frame back to the first is
    // as large as the others.
    const double t = f * 2.0 * M_PI / frames;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double v = std::sin(x / 24.0 + t) + std::sin(y / 17.0 - t) +
                         std::sin(std::hypot(x - width / 2, y - height / 2) / 14.0 - 2 * t);
        // Three sines sum to between -3 and 3, which scales to 0 to 120. Clearing the lowest bit
        // makes neighbouring values equal.
        p.pixels[size_t(y) * width + x] = uint8_t(int((v + 3.0) * 20.0) & 0xFE);  // runs of two
      }
    p.palette.resize(768);
    for (int i = 0; i < 768; ++i) p.palette[i] = uint8_t((i + f) % 64);
    pictures.push_back(std::move(p));
  }
  FlcOptions options;
  options.speed = 0;
  return EncodeFlc(pictures, options);
}

}  // namespace vistrel::tools
