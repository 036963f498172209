#pragma once
// Turns each picture of the run into the GIF frame that changes the previous picture into it:
// the smallest rectangle that changed, its indices into a colour table, and the LZW codes of
// that rectangle. The coder keeps the picture the reader will have composed (its colours and
// the index of every pixel), so that
// - pixels that did not change may be transparent, where that codes shorter;
// - a picture whose colours all changed while its indices did not (a fade, a palette cycle)
//   keeps the indices it had and changes only the table, at the cost of the rectangle's
//   indices, which compress as the picture itself does;
// - colours come and go in the table's free entries, so that a movie's frames mostly share
//   one table and need none of their own.
// Tables are numbered: a table grows in place while only unused entries are filled, and a
// frame that has to change an entry in use starts a new one.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "host/export/gif/colour_slots.h"
#include "host/export/gif/lzw_plans.h"
#include "host/picture.h"

namespace vistrel::host {

struct GifTable {
  std::array<uint32_t, 256> colours{};  // 0xRRGGBB
  std::bitset<256> assigned;            // entries given a colour
};

struct GifCodedFrame {
  uint16_t width = 0, height = 0;                               // the picture's screen
  uint16_t left = 0, top = 0, rect_width = 0, rect_height = 0;  // what changed, on that screen
  bool whole = false;    // the first picture of its screen: everything around it is black
  uint32_t table = 0;    // the table its indices refer to
  int transparent = -1;  // the index that leaves a pixel as it was; -1: none
  uint8_t black = 0;     // whole frames: the index of black (or the darkest colour)
  int code_size = 2;     // LZW minimum code size; every index is below 1 << code_size
  std::vector<uint8_t> codes;
};

class GifFrameCoder {
 public:
  // The frame that shows `picture` after the previous one; false when nothing changed. The
  // coder keeps the picture's pixels as the composed ones and leaves it those it had.
  bool code(Picture& picture, GifCodedFrame& out);

  const GifTable& table(uint32_t id) const { return tables_[id]; }
  size_t tables() const { return tables_.size(); }

 private:
  // A picture of the composed one's size: the frame of the rectangle that changed; false when
  // nothing did.
  bool code_rect(const Picture& picture, GifCodedFrame& out);
  bool code_fade(const Picture& picture, GifCodedFrame& out);
  void code_changes(const Picture& picture, GifCodedFrame& out);
  std::span<const uint32_t> find_changes(const Picture& picture, const GifCodedFrame& out);
  bool index_changes(const Picture& picture, std::span<const uint32_t> changed);
  int slot_for(uint32_t colour);
  void start_table(bool from_current);
  void rebuild_lookup();
  void encode_rect(GifCodedFrame& out, std::span<const uint32_t> changed);
  void encode(GifCodedFrame& out, const std::vector<uint8_t>& indices, int max_index,
              const uint8_t* other = nullptr);
  uint32_t colour_at(const Picture& picture, size_t pixel) const;
  void whole_frame(const Picture& picture, GifCodedFrame& out);

  std::vector<GifTable> tables_;
  bool table_shared_ = false;  // a frame already refers to the newest table
  ColourSlots lookup_;         // colour to an entry of the newest table
  // The composed picture: its size, colours and the index of every pixel.
  uint16_t width_ = 0, height_ = 0;
  std::vector<uint8_t> rgb_;
  std::vector<uint8_t> index_;
  std::array<uint32_t, 256> uses_{};  // pixels per index
  LzwPlans plans_;
  // Scratch, kept to spare the allocations.
  std::vector<uint8_t> rect_, other_;
  std::vector<uint32_t> changed_;  // room for the pixels of the rectangle that changed
};

}  // namespace vistrel::host
