/*
 * Fills each picture pixel by pixel from sines, distance and angle.
 */
#include "lib/demo_pictures.h"

#include <cmath>

namespace vistrel::tools {

Bytes DemoPlasma() {
  Bytes plasma(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const double v = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0) +
                       std::sin(std::hypot(x - 160, y - 100) / 9.0);
      // The four sines sum to -4..4, so this spans 0 to 255.
      plasma[y * 320 + x] = uint8_t(int((v + 4.0) * 31.9) & 255);
    }
  return plasma;
}

Bytes DemoTunnel() {
  Bytes tunnel(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const double r = std::hypot(x - 320, y - 240) + 1.0;
      const double a = std::atan2(y - 240, x - 320);
      // A full turn adds 768, three times 256, so the indices meet at the seam.
      tunnel[y * 640 + x] = uint8_t(int(4800.0 / r + a * 384.0 / M_PI + 768.0) & 255);
    }
  return tunnel;
}

}  // namespace vistrel::tools
