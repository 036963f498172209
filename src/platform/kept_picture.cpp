#include "platform/kept_picture.h"

#include <array>
#include <cstring>
#include <utility>

#include "host/row_uses_registers.h"
#include "platform/vga_picture.h"

namespace vistrel::platform {

namespace {

// True when some pixel of a row whose bytes went from `before` to `after` changes colour,
// `colours` being those it is drawn with now and `drawn` those it was drawn with.
bool ColoursDiffer(const uint8_t* after, const uint8_t* before, uint32_t width,
                   const PackedColours& colours, const PackedColours& drawn) {
  for (uint32_t x = 0; x < width; ++x) {
    if (colours.colour[after[x]] != drawn.colour[before[x]]) return true;
  }
  return false;
}

}  // namespace

void KeptPicture::clear() {
  taken_ = false;
  picture_ = host::Picture{};
}

bool KeptPicture::update(const VgaCard& card, bool memory_changed) {
  uint8_t rgb[256][3];
  card.dac.rgb_table(rgb);
  const RowLayout layout = LayoutOf(card);
  if (taken_ && layout == layout_) return take_changed_rows(card, rgb, memory_changed);
  return take_whole(card, layout, rgb);
}

bool KeptPicture::take_whole(const VgaCard& card, const RowLayout& layout,
                             const uint8_t (*rgb)[3]) {
  if (layout.blanked) {
    // Black whatever memory holds; the sources are read again once the screen shows.
    whole_.width = layout.width;
    whole_.height = layout.height;
    whole_.rgb.assign(size_t(whole_.width) * whole_.height * 3, uint8_t(0));
    whole_.indices.clear();
    whole_.palette.clear();
  } else {
    DrawPicture(card, layout, rgb, whole_, with_indices_, with_rgb_, &sources_);
  }
  const bool changed = !taken_ || !(whole_ == picture_);
  std::swap(picture_, whole_);
  std::memcpy(rgb_, rgb, sizeof rgb_);
  layout_ = layout;
  taken_ = true;
  return changed;
}

bool KeptPicture::take_changed_rows(const VgaCard& card, const uint8_t (*rgb)[3],
                                    bool memory_changed) {
  if (layout_.blanked) return false;
  // The registers whose colour changed; the direct-colour modes take none from the DAC.
  const bool palette = layout_.uses_palette();
  std::array<bool, 256> changed_colour{};
  bool any_colour = false;
  if (palette) {
    for (int i = 0; i < 256; ++i) {
      changed_colour[i] = std::memcmp(rgb[i], rgb_[i], 3) != 0;
      any_colour |= changed_colour[i];
    }
  }
  if (!memory_changed && !any_colour) return false;
  const PackedColours colours = PackColours(rgb);
  // Every row of the picture is its kept source in these colours.
  const PackedColours drawn = palette ? PackColours(rgb_) : PackedColours{};
  const uint32_t width = layout_.width;
  const uint32_t source_bytes = layout_.source_bytes();
  const size_t row_bytes = size_t(width) * 3;
  row_.resize(row_bytes);
  plane_.resize(source_bytes);
  const bool registers = !picture_.indices.empty();
  const bool draw = !picture_.registers_only();  // else the registers are the picture
  bool changed = false;
  for (uint32_t y = 0; y < layout_.height; ++y) {
    if (!layout_.row_in_memory(y)) continue;  // black, whatever changes
    uint8_t* kept = sources_.data() + size_t(y) * source_bytes;
    // Memory as it was: the kept source is the row's (and costs no gathering from the planes).
    const uint8_t* source = memory_changed ? RowSource(card, layout_, y, plane_.data()) : kept;
    uint8_t* shown = draw ? picture_.rgb.data() + y * row_bytes : nullptr;
    if (memory_changed && std::memcmp(source, kept, source_bytes) != 0) {
      // Other bytes may still give the same colours (two registers alike). Through the palette
      // that shows in the registers' colours, without drawing the row; direct colours (with
      // bits that do not show) are drawn and compared.
      bool differs = true;
      if (palette) {
        differs = ColoursDiffer(source, kept, width, colours, drawn);
      } else {
        DrawRow(layout_, source, colours, row_.data());
        differs = std::memcmp(row_.data(), shown, row_bytes) != 0;
      }
      std::memcpy(kept, source, source_bytes);
      if (registers) std::memcpy(picture_.indices.data() + size_t(y) * width, source, width);
      if (differs) {
        if (!palette) {
          std::memcpy(shown, row_.data(), row_bytes);
        } else if (draw) {
          DrawRow(layout_, source, colours, shown);
        }
        changed = true;
      }
    } else if (any_colour && host::RowUsesAny(source, width, changed_colour)) {
      if (draw) DrawRow(layout_, source, colours, shown);
      changed = true;
    }
  }
  if (any_colour) {
    std::memcpy(rgb_, rgb, sizeof rgb_);
    if (!picture_.palette.empty()) picture_.palette.assign(&rgb[0][0], &rgb[0][0] + 256 * 3);
  }
  return changed;
}

}  // namespace vistrel::platform
