/*
 * Turns the card's video memory into a host::Picture, row by row. Both entry points refuse text
 * modes, take a RowLayout from the card and pass a table of 256 colours to DrawPicture, which
 * fetches each row through RowSource and draws it with DrawRow. They read memory as it stands, so
 * the window must be flushed first.
 */
#include "platform/vga_picture.h"

#include <cstring>
#include <vector>

#include "platform/vga_picture_rows.h"

namespace vistrel::platform {

void DrawPicture(const VgaCard& card, const RowLayout& layout, const uint8_t (*rgb)[3],
                 host::Picture& out, bool with_indices, bool with_rgb,
                 std::vector<uint8_t>* sources) {
  out.width = layout.width;
  out.height = layout.height;
  const size_t pixels = size_t(out.width) * out.height;
  const bool indexed = with_indices && layout.indexed();
  // RGB is drawn even when the caller did not ask for it if the pixels have no registers, so the
  // picture is not left without both.
  const bool draw = with_rgb || !indexed;
  out.rgb.resize(draw ? pixels * 3 : 0);
  out.indices.resize(indexed ? pixels : 0);
  const uint32_t source_bytes = layout.source_bytes();
  if (sources) sources->resize(size_t(source_bytes) * out.height);
  const PackedColours colours = PackColours(rgb);
  // The planes' rows are gathered straight into the sources or the registers when they are
  // wanted.
  std::vector<uint8_t> gathered(sources || indexed ? 0 : source_bytes);
  for (uint32_t y = 0; y < out.height; ++y) {
    uint8_t* registers = indexed ? out.indices.data() + size_t(y) * out.width : nullptr;
    uint8_t* into = sources     ? sources->data() + size_t(y) * source_bytes
                    : registers ? registers
                                : gathered.data();
    const uint8_t* source = RowSource(card, layout, y, into);
    if (source && source != into) std::memcpy(into, source, source_bytes);
    // Reached when the sources are wanted too and took the row first. The source is not null here:
    // indexed() has checked that the last row lies in memory.
    if (registers && registers != into) std::memcpy(registers, source, out.width);
    if (draw) DrawRow(layout, source, colours, out.rgb.data() + size_t(y) * out.width * 3);
  }
  if (indexed) {
    out.palette.assign(&rgb[0][0], &rgb[0][0] + 256 * 3);
  } else {
    out.palette.clear();
  }
}

bool TakeVisiblePicture(const VgaCard& card, host::Picture& out, bool with_indices) {
  if (!card.mode.graphics()) return false;
  if (card.attr.blanked()) {
    out.width = card.mode.width;
    out.height = card.mode.height;
    out.rgb.assign(size_t(out.width) * out.height * 3, uint8_t(0));
    out.indices.clear();
    out.palette.clear();
    return true;
  }
  uint8_t rgb[256][3];
  card.dac.rgb_table(rgb);
  DrawPicture(card, LayoutOf(card), rgb, out, with_indices);
  return true;
}

bool TakeVisibleIndices(const VgaCard& card, host::Picture& out) {
  if (!card.mode.graphics()) return false;
  // Register i becomes the colour (i, 0, 0), so the red byte of a 256-colour pixel is its index.
  uint8_t identity[256][3] = {};
  for (int i = 0; i < 256; ++i) identity[i][0] = uint8_t(i);
  DrawPicture(card, LayoutOf(card), identity, out, false);
  return true;
}

}  // namespace vistrel::platform
