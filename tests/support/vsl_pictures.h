#pragma once
// Pictures for the VSL tests: a striped background with a block that moves from picture to
// picture (so deltas are small but never empty), and palettes that tell the pictures apart.
#include <cstdint>
#include <vector>

#include "lib/vsl_writer.h"

namespace vistrel::test {

// Picture `index` of a movie: 64,000 indices over colours 0 to 63.
std::vector<uint8_t> VslPixels(int index);
// A 6-bit palette; `shade` moves every colour, so two shades give two different pictures.
std::vector<uint8_t> VslPalette(int shade);
// `count` pictures, each with the palette `shade`, the time field 0 and the kind chosen by the
// writer.
std::vector<tools::VslPicture> VslPictures(int count, int shade = 0);

// The RGB24 bytes the display shows for `pixels` under `palette`, as the adapter widens them.
std::vector<uint8_t> VslRgb(const std::vector<uint8_t>& pixels,
                            const std::vector<uint8_t>& palette);

}  // namespace vistrel::test
