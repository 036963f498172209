#include "host/export/gif_frame_coder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/export/gif_lzw.h"

namespace vistrel::host {

namespace {

uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    sum += uint32_t(d * d);
  }
  return sum;
}

}  // namespace

uint32_t GifFrameCoder::colour_at(const Picture& picture, size_t pixel) const {
  const uint8_t* p = &picture.rgb[pixel * 3];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void GifFrameCoder::start_table(bool from_current) {
  tables_.push_back(from_current && !tables_.empty() ? tables_.back() : GifTable{});
  table_shared_ = false;
  if (!from_current) lookup_.clear();
}

void GifFrameCoder::rebuild_lookup() {
  lookup_.clear();
  const GifTable& table = tables_.back();
  for (int j = 0; j < 256; ++j) {
    if (table.assigned[size_t(j)]) lookup_.emplace(table.colours[size_t(j)], uint8_t(j));
  }
}

int GifFrameCoder::slot_for(uint32_t colour) {
  if (auto found = lookup_.find(colour); found != lookup_.end()) return found->second;
  // An entry never used keeps the table as it is for the frames that already refer to it.
  GifTable* table = &tables_.back();
  for (int j = 0; j < 256; ++j) {
    if (!table->assigned[size_t(j)]) {
      table->assigned.set(size_t(j));
      table->colours[size_t(j)] = colour;
      lookup_.emplace(colour, uint8_t(j));
      return j;
    }
  }
  // An entry no pixel shows any more: a changed table, a new one if a frame refers to it.
  for (int j = 0; j < 256; ++j) {
    if (uses_[size_t(j)] != 0) continue;
    if (table_shared_) {
      start_table(true);
      table = &tables_.back();
    }
    const uint32_t old = table->colours[size_t(j)];
    table->colours[size_t(j)] = colour;
    if (auto at = lookup_.find(old); at != lookup_.end() && at->second == j) {
      lookup_.erase(at);
      for (int k = 0; k < 256; ++k) {
        if (table->colours[size_t(k)] == old && table->assigned[size_t(k)]) {
          lookup_.emplace(old, uint8_t(k));
          break;
        }
      }
    }
    lookup_[colour] = uint8_t(j);
    return j;
  }
  return -1;
}

// Gives the changed pixels of the rectangle their indices. False when the table has no room;
// the indices are then half done, and the caller starts over with a table of its own.
bool GifFrameCoder::index_changes(const Picture& picture, const std::vector<uint32_t>& changed) {
  for (uint32_t p : changed) --uses_[index_[p]];
  uint32_t last_colour = 0xFFFFFFFFu;
  int last_slot = 0;
  for (uint32_t p : changed) {
    const uint32_t colour = colour_at(picture, p);
    if (colour != last_colour) {
      last_slot = slot_for(colour);
      if (last_slot < 0) return false;
      last_colour = colour;
    }
    index_[p] = uint8_t(last_slot);
    ++uses_[size_t(last_slot)];
  }
  return true;
}

void GifFrameCoder::encode(GifCodedFrame& out, const std::vector<uint8_t>& indices, int max_index,
                           const uint8_t* other) {
  int bits = 2;
  while ((1 << bits) <= max_index) ++bits;
  out.code_size = bits;
  out.codes = plans_.encode(indices.data(), indices.size(), bits, other);
}

void GifFrameCoder::whole_frame(const Picture& picture, GifCodedFrame& out) {
  width_ = picture.width;
  height_ = picture.height;
  rgb_ = picture.rgb;
  const size_t pixels = size_t(width_) * height_;
  index_.assign(pixels, 0);
  std::vector<uint32_t> all(pixels);
  for (size_t i = 0; i < pixels; ++i) all[i] = uint32_t(i);
  if (tables_.empty()) start_table(false);
  uses_.fill(0);
  uses_[0] = uint32_t(pixels);
  if (!index_changes(picture, all)) {
    // More colours than the table can take in: a table of this picture's own.
    uses_.fill(0);
    uses_[0] = uint32_t(pixels);
    start_table(false);
    if (!index_changes(picture, all)) {
      // More than 256 colours cannot come from the display; should they, the nearest does.
      const GifTable& table = tables_.back();
      for (size_t i = 0; i < pixels; ++i) {
        const uint32_t colour = colour_at(picture, i);
        int best = 0;
        for (int k = 1; k < 256; ++k) {
          if (Distance(table.colours[size_t(k)], colour) <
              Distance(table.colours[size_t(best)], colour))
            best = k;
        }
        index_[i] = uint8_t(best);
      }
    }
  }
  // Black, for the screen around a smaller picture: held by an entry no pixel needs, or the
  // darkest colour when there is none.
  int black = -1;
  if (auto found = lookup_.find(0); found != lookup_.end()) black = found->second;
  if (black < 0) black = slot_for(0);
  if (black < 0) {
    const GifTable& table = tables_.back();
    black = 0;
    for (int k = 1; k < 256; ++k) {
      if (Distance(table.colours[size_t(k)], 0) < Distance(table.colours[size_t(black)], 0))
        black = k;
    }
  }
  out = GifCodedFrame{};
  out.width = width_;
  out.height = height_;
  out.rect_width = width_;
  out.rect_height = height_;
  out.whole = true;
  out.black = uint8_t(black);
  out.table = uint32_t(tables_.size() - 1);
  const int max_index = *std::max_element(index_.begin(), index_.end());
  encode(out, index_, std::max(max_index, black));
  table_shared_ = true;
}

// A fade: every pixel whose colour changed keeps its index, and its index changes colour
// everywhere it is shown. Taken only when the table could not take the new colours in without
// changing entries in use; while it can, the new colours in new entries cost as little pixel
// data and no table of their own.
bool GifFrameCoder::code_fade(const Picture& picture, GifCodedFrame& out) {
  std::array<uint32_t, 256> colours{};
  std::bitset<256> seen;
  std::array<uint32_t, 256> inside{};
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    for (uint32_t x = out.left; x < uint32_t(out.left + out.rect_width); ++x) {
      const size_t p = size_t(y) * width_ + x;
      const uint8_t j = index_[p];
      const uint32_t colour = colour_at(picture, p);
      if (!seen[j]) {
        seen.set(j);
        colours[j] = colour;
      } else if (colours[j] != colour) {
        return false;
      }
      ++inside[j];
    }
  }
  const GifTable& table = tables_.back();
  size_t missing = 0, unassigned = 256 - table.assigned.count();
  for (size_t j = 0; j < 256; ++j) {
    if (!seen[j] || colours[j] == table.colours[j]) continue;
    if (uses_[j] != inside[j]) return false;  // shown outside the rectangle unchanged
    if (!lookup_.contains(colours[j])) ++missing;
  }
  if (missing <= unassigned) return false;
  start_table(true);
  GifTable& remapped = tables_.back();
  for (size_t j = 0; j < 256; ++j) {
    if (seen[j]) remapped.colours[j] = colours[j];
  }
  rebuild_lookup();
  std::vector<uint32_t> changed;
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    for (uint32_t x = out.left; x < uint32_t(out.left + out.rect_width); ++x) {
      const size_t p = size_t(y) * width_ + x;
      if (std::memcmp(&rgb_[p * 3], &picture.rgb[p * 3], 3) != 0) changed.push_back(uint32_t(p));
    }
  }
  encode_rect(picture, out, changed);
  return true;
}

void GifFrameCoder::code_changes(const Picture& picture, GifCodedFrame& out) {
  std::vector<uint32_t> changed;
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    for (uint32_t x = out.left; x < uint32_t(out.left + out.rect_width); ++x) {
      const size_t p = size_t(y) * width_ + x;
      if (std::memcmp(&rgb_[p * 3], &picture.rgb[p * 3], 3) != 0) changed.push_back(uint32_t(p));
    }
  }
  if (!index_changes(picture, changed)) {
    whole_frame(picture, out);
    return;
  }
  encode_rect(picture, out, changed);
}

// The rectangle as it is now, and again with the pixels that stayed as they were made
// transparent, if an index is left for that: the shorter is kept. `changed` lists the pixels
// that changed, in order.
void GifFrameCoder::encode_rect(const Picture& picture, GifCodedFrame& out,
                                const std::vector<uint32_t>& changed) {
  std::bitset<256> used;
  rect_.clear();
  int max_index = 0, max_changed = 0;
  size_t next = 0;
  std::vector<uint8_t> same;  // 1 where the pixel stayed
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    const size_t row = size_t(y) * width_;
    for (uint32_t x = out.left; x < uint32_t(out.left + out.rect_width); ++x) {
      const uint8_t j = index_[row + x];
      rect_.push_back(j);
      max_index = std::max<int>(max_index, j);
      const bool is_changed = next < changed.size() && changed[next] == row + x;
      if (is_changed) {
        ++next;
        used.set(j);
        max_changed = std::max<int>(max_changed, j);
      }
      same.push_back(!is_changed);
    }
    std::memcpy(&rgb_[(row + out.left) * 3], &picture.rgb[(row + out.left) * 3],
                size_t(out.rect_width) * 3);
  }
  out.table = uint32_t(tables_.size() - 1);
  table_shared_ = true;
  encode(out, rect_, max_index);
  if (changed.size() == rect_.size() || used.all()) return;
  int transparent = 0;
  while (used[size_t(transparent)]) ++transparent;
  // A pixel that stayed may also keep its own index, where that makes a longer string, as long
  // as the index needs no wider codes than the transparent rectangle does.
  const int max_clear = std::max(max_changed, transparent);
  int wide = 4;
  while (wide <= max_clear) wide *= 2;
  other_ = rect_;
  for (size_t i = 0; i < rect_.size(); ++i) {
    if (!same[i]) continue;
    rect_[i] = uint8_t(transparent);
    if (other_[i] >= wide) other_[i] = uint8_t(transparent);
  }
  GifCodedFrame clear = out;
  encode(clear, rect_, max_clear, other_.data());
  if (clear.codes.size() < out.codes.size()) {
    out.codes = std::move(clear.codes);
    out.code_size = clear.code_size;
    out.transparent = transparent;
  }
}

bool GifFrameCoder::code(const Picture& picture, GifCodedFrame& out) {
  if (tables_.empty() || picture.width != width_ || picture.height != height_) {
    whole_frame(picture, out);
    return true;
  }
  // The rectangle of the changes: rows first, whole rows compared at once.
  const size_t row_bytes = size_t(width_) * 3;
  int top = -1, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    if (std::memcmp(&rgb_[size_t(y) * row_bytes], &picture.rgb[size_t(y) * row_bytes], row_bytes) !=
        0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return false;
  int left = width_, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* a = &rgb_[size_t(y) * row_bytes];
    const uint8_t* b = &picture.rgb[size_t(y) * row_bytes];
    for (int x = 0; x < left; ++x) {
      if (std::memcmp(a + x * 3, b + x * 3, 3) != 0) {
        left = x;
        break;
      }
    }
    for (int x = width_ - 1; x > right; --x) {
      if (std::memcmp(a + x * 3, b + x * 3, 3) != 0) {
        right = x;
        break;
      }
    }
  }
  out = GifCodedFrame{};
  out.width = width_;
  out.height = height_;
  out.left = uint16_t(left);
  out.top = uint16_t(top);
  out.rect_width = uint16_t(right - left + 1);
  out.rect_height = uint16_t(bottom - top + 1);
  if (!code_fade(picture, out)) code_changes(picture, out);
  return true;
}

}  // namespace vistrel::host
