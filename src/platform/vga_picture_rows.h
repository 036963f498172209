#pragma once
// The visible picture a row at a time: which bytes of video memory make each row of the screen
// (the row's source) and how a source row becomes RGB. A whole picture draws every row; the
// adapter's kept picture draws again only the rows whose source or colours changed.
#include <cstdint>

#include "platform/vga_card.h"

namespace vistrel::platform {

// Everything but video memory and the DAC that decides how the card makes its picture: while it
// stays the same, a row shows the same as long as its source and the colours it uses do.
struct RowLayout {
  VideoModeInfo::Kind kind = VideoModeInfo::Kind::Text;
  uint16_t width = 0, height = 0;
  uint8_t bits_per_pixel = 0;
  uint16_t bytes_per_line = 0;
  uint32_t linear_size = 0;
  // The planar modes' scan addressing (left at zero in the VESA modes, which do not use it).
  int address_shift = 0;
  uint32_t row_units = 0;
  uint32_t start = 0;
  bool blanked = false;

  bool operator==(const RowLayout&) const = default;
  // Bytes of one row's source: a byte a pixel but in the direct-colour modes.
  uint32_t source_bytes() const;
  // Row `y` lies in video memory: past its end a VESA mode's rows show black.
  bool row_in_memory(uint32_t y) const;
  // Every pixel has a colour register: the 256-colour modes, when each row lies in memory.
  bool indexed() const;
  // The colours come from the DAC.
  bool uses_palette() const { return bits_per_pixel == 8; }
};

RowLayout LayoutOf(const VgaCard& card);

// Colours as four bytes (red, green, blue, spare) so that a pixel is stored with one move.
struct PackedColours {
  uint32_t colour[256];
};
PackedColours PackColours(const uint8_t (*rgb)[3]);

// The source of row `y`: a pointer into video memory, or `gathered` (source_bytes() long)
// filled from the planes. Null for a row past the end of video memory, which shows black.
const uint8_t* RowSource(const VgaCard& card, const RowLayout& layout, uint32_t y,
                         uint8_t* gathered);

// Draws a row (width * 3 bytes at `dst`) from its source; a null source draws it black.
void DrawRow(const RowLayout& layout, const uint8_t* source, const PackedColours& colours,
             uint8_t* dst);

}  // namespace vistrel::platform
