#pragma once
// The FLC player: movies of any size, centred or cropped, in the item's video mode.
#include <cstdint>

#include "display/bank.h"

namespace vistrel {

// Where a movie of this size goes on the current screen: centred when smaller, its centre when
// larger. The first frame is marked to be shown at once.
MovieContext PlaceMovie(uint16_t width, uint16_t height);

int PlayFLC(char* path, char* params);  // 0 to go on, 1 when the user quit

}  // namespace vistrel
