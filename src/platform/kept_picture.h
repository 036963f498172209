#pragma once
// The picture the adapter last took, kept up to date from the card at each field. A movie
// frame rarely changes every row, and a palette change alone leaves video memory as it was:
// the rows whose bytes in video memory are the same as at the last update, and whose colours
// did not change, are neither drawn again nor compared, which is most of a picture's cost.
#include <cstdint>
#include <vector>

#include "host/picture.h"
#include "platform/vga_card.h"
#include "platform/vga_picture_rows.h"

namespace vistrel::platform {

class KeptPicture {
 public:
  // With `with_indices`, the picture carries its registers and palette where it has them
  // (Picture), and then, without `with_rgb`, no RGB: nothing is drawn, only compared.
  explicit KeptPicture(bool with_indices = false, bool with_rgb = true)
      : with_indices_(with_indices), with_rgb_(with_rgb) {}

  // Brings picture() in line with what the card shows now (call VgaCard::flush() first): the
  // same as TakeVisiblePicture(card, ..., with_indices) would give, less the RGB that is not
  // wanted. True when its pixels differ from those before, or it is the first since clear().
  // Graphics modes only. Without `memory_changed` (video memory is as at the last update) the
  // rows' sources are not read again, only the colours compared.
  bool update(const VgaCard& card, bool memory_changed = true);
  const host::Picture& picture() const { return picture_; }
  // False until the first update, and after clear().
  bool taken() const { return taken_; }
  // Text mode: the picture is gone.
  void clear();

 private:
  // Draws every row (a new layout): true when the pixels differ from the picture before.
  bool take_whole(const VgaCard& card, const RowLayout& layout, const uint8_t (*rgb)[3]);
  // Draws again the rows whose source or colours changed.
  bool take_changed_rows(const VgaCard& card, const uint8_t (*rgb)[3], bool memory_changed);

  bool with_indices_;
  bool with_rgb_;
  bool taken_ = false;
  RowLayout layout_;
  uint8_t rgb_[256][3] = {};  // the colours the picture was drawn with
  // Each row's source as it was drawn (in the layout's rows), and the picture from it.
  std::vector<uint8_t> sources_;
  host::Picture picture_;
  host::Picture whole_;         // a whole new picture, before it replaces the kept one
  std::vector<uint8_t> row_;    // one row drawn again, before it is compared
  std::vector<uint8_t> plane_;  // one row gathered from the planes
};

}  // namespace vistrel::platform
