#pragma once
// The colour of the margins around a picture smaller than the screen.
#include <cstdint>

namespace vistrel {

// A black entry of `palette` (256 triples of 6-bit values), colour 0 first; when there is none,
// an entry that no pixel of the picture in memory image `handle` uses, which is set to black in
// `palette`; when all 256 are used, the darkest entry.
uint8_t Margin_Colour(uint8_t* palette, uint16_t handle, uint16_t width, uint16_t height);

}  // namespace vistrel
