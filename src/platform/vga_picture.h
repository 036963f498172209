#pragma once
// The visible picture: what a CRT fed by the card would show now, computed from video memory,
// the registers (addressing, latched start address, blanking) and the DAC.
#include "host/picture.h"
#include "platform/vga_card.h"

namespace vistrel::platform {

// Fills `out` with the picture of the current graphics mode; false in text mode, which is not a
// picture. Call VgaCard::flush() first so that the latest writes to the window are in memory.
// With `with_indices`, its colour registers and palette too where it has them (Picture).
bool TakeVisiblePicture(const VgaCard& card, host::Picture& out, bool with_indices = false);
// The same picture drawn with colour register i as (i, 0, 0), blanking left out: what video
// memory puts on the screen, whatever the palette makes of it (direct-colour modes give their
// colours).
bool TakeVisibleIndices(const VgaCard& card, host::Picture& out);

}  // namespace vistrel::platform
