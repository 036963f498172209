#include "platform/kept_picture.h"

#include <cstring>
#include <utility>

#include "platform/vga_picture.h"

namespace vistrel::platform {

namespace {

// True when some pixel of the row uses one of the `changed` registers.
bool UsesAny(const uint8_t* source, uint32_t width, const bool (&changed)[256]) {
  for (uint32_t x = 0; x < width; ++x) {
    if (changed[source[x]]) return true;
  }
  return false;
}

}  // namespace

void KeptPicture::clear() {
  taken_ = false;
  picture_ = host::Picture{};
}

bool KeptPicture::update(const VgaCard& card, bool with_indices) {
  uint8_t rgb[256][3];
  card.dac.rgb_table(rgb);
  const RowLayout layout = LayoutOf(card);
  if (taken_ && layout == layout_ && with_indices == with_indices_) {
    return take_changed_rows(card, rgb);
  }
  return take_whole(card, layout, rgb, with_indices);
}

bool KeptPicture::take_whole(const VgaCard& card, const RowLayout& layout, const uint8_t (*rgb)[3],
                             bool with_indices) {
  if (layout.blanked) {
    // Black whatever memory holds; the sources are read again once the screen shows.
    whole_.width = layout.width;
    whole_.height = layout.height;
    whole_.rgb.assign(size_t(whole_.width) * whole_.height * 3, uint8_t(0));
    whole_.indices.clear();
    whole_.palette.clear();
  } else {
    DrawPicture(card, layout, rgb, whole_, with_indices, &sources_);
  }
  const bool changed = !taken_ || !(whole_ == picture_);
  std::swap(picture_, whole_);
  std::memcpy(rgb_, rgb, sizeof rgb_);
  layout_ = layout;
  with_indices_ = with_indices;
  taken_ = true;
  return changed;
}

bool KeptPicture::take_changed_rows(const VgaCard& card, const uint8_t (*rgb)[3]) {
  if (layout_.blanked) return false;
  // The registers whose colour changed; the direct-colour modes take none from the DAC.
  bool changed_colour[256] = {};
  bool any_colour = false;
  if (layout_.uses_palette()) {
    for (int i = 0; i < 256; ++i) {
      changed_colour[i] = std::memcmp(rgb[i], rgb_[i], 3) != 0;
      any_colour |= changed_colour[i];
    }
  }
  const PackedColours colours = PackColours(rgb);
  const uint32_t width = layout_.width;
  const uint32_t source_bytes = layout_.source_bytes();
  const size_t row_bytes = size_t(width) * 3;
  row_.resize(row_bytes);
  plane_.resize(source_bytes);
  const bool registers = !picture_.indices.empty();
  bool changed = false;
  for (uint32_t y = 0; y < layout_.height; ++y) {
    const uint8_t* source = RowSource(card, layout_, y, plane_.data());
    if (!source) continue;  // past the end of memory: black, whatever changes
    uint8_t* kept = sources_.data() + size_t(y) * source_bytes;
    uint8_t* shown = picture_.rgb.data() + y * row_bytes;
    if (std::memcmp(source, kept, source_bytes) != 0) {
      std::memcpy(kept, source, source_bytes);
      if (registers) std::memcpy(picture_.indices.data() + size_t(y) * width, source, width);
      // Other bytes may still give the same colours (two registers alike).
      DrawRow(layout_, source, colours, row_.data());
      if (std::memcmp(row_.data(), shown, row_bytes) != 0) {
        std::memcpy(shown, row_.data(), row_bytes);
        changed = true;
      }
    } else if (any_colour && UsesAny(source, width, changed_colour)) {
      DrawRow(layout_, source, colours, shown);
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
