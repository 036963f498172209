#pragma once
// Small files that many tests play only to have something on the screen.
#include <cstdint>
#include <vector>

namespace vistrel::test {

// A 32x16 colour-mapped TGA of colour 1, which the palette makes red.
std::vector<uint8_t> SmallPicture();
// A 320x200 FLI of two plain pictures (colours 1 and 2) with a ring frame; `speed` in 1/70 s
// per frame.
std::vector<uint8_t> TwoPictureMovie(uint16_t speed);

}  // namespace vistrel::test
