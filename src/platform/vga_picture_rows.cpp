#include "platform/vga_picture_rows.h"

#include <cstring>

namespace vistrel::platform {

namespace {

uint8_t Widen5(uint32_t c) {
  return uint8_t((c << 3) | (c >> 2));
}
uint8_t Widen6(uint32_t c) {
  return uint8_t((c << 2) | (c >> 4));
}

// A pixel is stored with one move of its four bytes, stepping by three; the last of a row is
// stored on its own, so that no store reaches past the row.
void EightBitRow(const uint8_t* src, const PackedColours& packed, uint32_t width, uint8_t* dst) {
  if (width == 0) return;
  for (uint32_t x = 0; x + 1 < width; ++x, dst += 3) std::memcpy(dst, &packed.colour[src[x]], 4);
  std::memcpy(dst, &packed.colour[src[width - 1]], 3);
}

void DirectColourRow(const uint8_t* src, uint8_t bits_per_pixel, uint32_t width, uint8_t* dst) {
  switch (bits_per_pixel) {
    case 15:
    case 16:
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t v = uint32_t(src[2 * x]) | (uint32_t(src[2 * x + 1]) << 8);
        if (bits_per_pixel == 15) {
          *dst++ = Widen5((v >> 10) & 31);
          *dst++ = Widen5((v >> 5) & 31);
        } else {
          *dst++ = Widen5(v >> 11);
          *dst++ = Widen6((v >> 5) & 63);
        }
        *dst++ = Widen5(v & 31);
      }
      break;
    default:  // 24: blue, green, red in memory order
      for (uint32_t x = 0; x < width; ++x) {
        *dst++ = src[3 * x + 2];
        *dst++ = src[3 * x + 1];
        *dst++ = src[3 * x];
      }
      break;
  }
}

}  // namespace

uint32_t RowLayout::source_bytes() const {
  return uint32_t(width) * ((bits_per_pixel + 7u) / 8u);
}

bool RowLayout::row_in_memory(uint32_t y) const {
  return kind != VideoModeInfo::Kind::Vesa || y * bytes_per_line + source_bytes() <= linear_size;
}

bool RowLayout::indexed() const {
  return uses_palette() && (height == 0 || row_in_memory(height - 1u));
}

RowLayout LayoutOf(const VgaCard& card) {
  RowLayout l;
  l.kind = card.mode.kind;
  l.width = card.mode.width;
  l.height = card.mode.height;
  l.bits_per_pixel = card.mode.bits_per_pixel;
  l.bytes_per_line = card.mode.bytes_per_line;
  l.linear_size = card.memory.linear_size();
  if (card.mode.kind != VideoModeInfo::Kind::Vesa) {
    // 256-colour modes through the planes: their pixels are a byte each whatever the mode
    // table says.
    l.bits_per_pixel = 8;
    l.address_shift = card.crtc.address_shift();
    l.row_units = card.crtc.row_units();
    l.start = card.crtc.latched_start();
  }
  l.blanked = card.attr.blanked();
  return l;
}

PackedColours PackColours(const uint8_t (*rgb)[3]) {
  PackedColours p;
  for (int i = 0; i < 256; ++i) {
    const uint8_t quad[4] = {rgb[i][0], rgb[i][1], rgb[i][2], 0};
    std::memcpy(&p.colour[i], quad, 4);
  }
  return p;
}

const uint8_t* RowSource(const VgaCard& card, const RowLayout& layout, uint32_t y,
                         uint8_t* gathered) {
  if (layout.kind == VideoModeInfo::Kind::Vesa) {
    if (!layout.row_in_memory(y)) return nullptr;
    return card.memory.linear() + y * layout.bytes_per_line;
  }
  // Addressed the way the CRT controller scans the planes: each scan address fetches four
  // pixels, one from each plane.
  const uint32_t row = layout.start + y * layout.row_units;
  const int shift = layout.address_shift;
  const uint8_t* planes[4] = {card.memory.plane(0), card.memory.plane(1), card.memory.plane(2),
                              card.memory.plane(3)};
  for (uint32_t x = 0; x < layout.width; ++x) {
    gathered[x] = planes[x & 3][((row + x / 4) << shift) & 0xFFFF];
  }
  return gathered;
}

void DrawRow(const RowLayout& layout, const uint8_t* source, const PackedColours& colours,
             uint8_t* dst) {
  if (!source) {
    std::memset(dst, 0, size_t(layout.width) * 3);
  } else if (layout.uses_palette()) {
    EightBitRow(source, colours, layout.width, dst);
  } else {
    DirectColourRow(source, layout.bits_per_pixel, layout.width, dst);
  }
}

}  // namespace vistrel::platform
