// Margins are black, whatever the picture's colour 0 is: many files (all of ImageMagick's, for
// one) put some other colour there, which would frame the picture in it.
#include "image/margin_colour.h"

#include <algorithm>

#include "image/image_store.h"
#include "memory/memory.h"

namespace vistrel {

namespace {

bool Black(const uint8_t* rgb) {
  return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
}

// Brightness as the eye weighs red, green and blue.
uint32_t Brightness(const uint8_t* rgb) {
  return 30u * rgb[0] + 59u * rgb[1] + 11u * rgb[2];
}

}  // namespace

uint8_t Margin_Colour(uint8_t* palette, uint16_t handle, uint16_t width, uint16_t height) {
  for (int i = 0; i < 256; ++i) {
    if (Black(palette + 3 * i)) return uint8_t(i);
  }

  bool used[256] = {};
  const uint32_t total = uint32_t(width) * height;
  for (uint32_t address = 0; address < total;) {
    const uint32_t n = std::min(total - address, ImageReach(address));
    const uint8_t* p = EMS_Pointer(handle, address);
    for (uint32_t k = 0; k < n; ++k) used[p[k]] = true;
    address += n;
  }
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) {
      palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = 0;
      return uint8_t(i);
    }
  }

  int darkest = 0;
  for (int i = 1; i < 256; ++i) {
    if (Brightness(palette + 3 * i) < Brightness(palette + 3 * darkest)) darkest = i;
  }
  return uint8_t(darkest);
}

}  // namespace vistrel
