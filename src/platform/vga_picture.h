#pragma once
// The visible picture: what a CRT fed by the card would show now, computed from video memory,
// the registers (addressing, latched start address, blanking) and the DAC.
#include <vector>

#include "host/picture.h"
#include "platform/vga_card.h"
#include "platform/vga_picture_rows.h"

namespace vistrel::platform {

// Fills `out` with the picture of the current graphics mode; false in text mode, which is not a
// picture. Call VgaCard::flush() first so that the latest writes to the window are in memory.
// With `with_indices`, its colour registers and palette too where it has them (Picture).
bool TakeVisiblePicture(const VgaCard& card, host::Picture& out, bool with_indices = false);
// The same picture drawn with colour register i as (i, 0, 0), blanking left out: what video
// memory puts on the screen, whatever the palette makes of it (direct-colour modes give their
// colours).
bool TakeVisibleIndices(const VgaCard& card, host::Picture& out);

// The whole picture of `layout` in colours `rgb`, with the registers and palette when
// `with_indices` and every pixel has one (they are left empty otherwise), and without its RGB
// when it has them and not `with_rgb`. `sources`, when not null, gets every row's source,
// source_bytes() a row.
void DrawPicture(const VgaCard& card, const RowLayout& layout, const uint8_t (*rgb)[3],
                 host::Picture& out, bool with_indices, bool with_rgb = true,
                 std::vector<uint8_t>* sources = nullptr);

}  // namespace vistrel::platform
