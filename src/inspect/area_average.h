#pragma once
// A picture brought to another size by averaging, for each pixel of the result, the pixels of
// the picture it covers, each weighted by how much of it is covered. Fine patterns (dithering,
// a plasma's bands, one-pixel lines) become the colour they show from afar instead of moiré.
#include <cstdint>

#include "host/screen.h"

namespace vistrel::inspect {

host::Picture AreaAverage(const host::Picture& picture, uint16_t width, uint16_t height);

}  // namespace vistrel::inspect
