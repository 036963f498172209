#include "host/picture.h"

#include <cstring>

namespace vistrel::host {

bool Picture::operator==(const Picture& other) const {
  if (width != other.width || height != other.height) return false;
  if (!registers_only() && !other.registers_only()) return rgb == other.rgb;
  // One of them shows through its registers: pixel by pixel, in whichever way each has them.
  auto colour = [](const Picture& p, size_t pixel) {
    return p.registers_only() ? &p.palette[3 * size_t(p.indices[pixel])] : &p.rgb[3 * pixel];
  };
  const size_t pixels = size_t(width) * height;
  const Picture& rgb_side = registers_only() ? other : *this;
  if (!rgb_side.registers_only() && rgb_side.rgb.size() != pixels * 3) return false;
  for (size_t i = 0; i < pixels; ++i) {
    if (std::memcmp(colour(*this, i), colour(other, i), 3) != 0) return false;
  }
  return true;
}

}  // namespace vistrel::host
