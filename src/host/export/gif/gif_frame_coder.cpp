#include "host/export/gif/gif_frame_coder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/export/gif/gif_lzw.h"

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

// How many of pixels[from, to) show each index. Counted four ways, so that a count never waits
// on the one before.
std::array<uint32_t, 256> Tally(const std::vector<uint8_t>& index, std::span<const uint32_t> pixels,
                                size_t from, size_t to) {
  std::array<std::array<uint32_t, 256>, 4> counts{};
  size_t i = from;
  for (; i + 4 <= to; i += 4) {
    for (size_t k = 0; k < 4; ++k) ++counts[k][index[pixels[i + k]]];
  }
  for (; i < to; ++i) ++counts[0][index[pixels[i]]];
  for (size_t j = 0; j < 256; ++j) counts[0][j] += counts[1][j] + counts[2][j] + counts[3][j];
  return counts[0];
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
    if (table.assigned[size_t(j)]) lookup_.add(table.colours[size_t(j)], uint8_t(j));
  }
}

int GifFrameCoder::slot_for(uint32_t colour) {
  if (const int found = lookup_.find(colour); found >= 0) return found;
  // An entry never used keeps the table as it is for the frames that already refer to it.
  GifTable* table = &tables_.back();
  for (int j = 0; j < 256; ++j) {
    if (!table->assigned[size_t(j)]) {
      table->assigned.set(size_t(j));
      table->colours[size_t(j)] = colour;
      lookup_.add(colour, uint8_t(j));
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
    if (lookup_.find(old) == j) {
      lookup_.erase(old);
      for (int k = 0; k < 256; ++k) {
        if (table->colours[size_t(k)] == old && table->assigned[size_t(k)]) {
          lookup_.add(old, uint8_t(k));
          break;
        }
      }
    }
    lookup_.set(colour, uint8_t(j));
    return j;
  }
  return -1;
}

// Gives the changed pixels of the rectangle their indices. False when the table has no room;
// the indices are then half done, and the caller starts over with a table of its own.
bool GifFrameCoder::index_changes(const Picture& picture, std::span<const uint32_t> changed) {
  const std::array<uint32_t, 256> gone = Tally(index_, changed, 0, changed.size());
  for (size_t j = 0; j < 256; ++j) uses_[j] -= gone[j];
  // The new indices are counted in stretches, all those so far before a colour takes an entry
  // (which goes by the counts), the rest at the end.
  size_t counted = 0;
  for (size_t i = 0; i < changed.size(); ++i) {
    const uint32_t colour = colour_at(picture, changed[i]);
    int slot = lookup_.find(colour);
    if (slot < 0) {
      const std::array<uint32_t, 256> added = Tally(index_, changed, counted, i);
      for (size_t j = 0; j < 256; ++j) uses_[j] += added[j];
      counted = i;
      if ((slot = slot_for(colour)) < 0) return false;
    }
    index_[changed[i]] = uint8_t(slot);
  }
  const std::array<uint32_t, 256> added = Tally(index_, changed, counted, changed.size());
  for (size_t j = 0; j < 256; ++j) uses_[j] += added[j];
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
  const size_t pixels = size_t(width_) * height_;
  index_.assign(pixels, 0);
  if (changed_.size() < pixels) changed_.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) changed_[i] = uint32_t(i);
  const std::span<const uint32_t> all(changed_.data(), pixels);
  if (tables_.empty()) start_table(false);
  uses_.fill(0);
  uses_[0] = uint32_t(pixels);
  if (!index_changes(picture, all)) {
    // More colours than the table can take in: a table of this picture's own, from the same
    // start as the first try (whose indices are half done).
    std::fill(index_.begin(), index_.end(), 0);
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
      // The counts follow: an entry they left at none would take a new colour while still
      // shown.
      uses_ = Tally(index_, all, 0, pixels);
    }
  }
  // Black, for the screen around a smaller picture: held by an entry no pixel needs, or the
  // darkest colour when there is none.
  int black = -1;
  if (const int found = lookup_.find(0); found >= 0) black = found;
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
  encode_rect(out, find_changes(picture, out));
  return true;
}

// The pixels of the rectangle that changed, in order.
std::span<const uint32_t> GifFrameCoder::find_changes(const Picture& picture,
                                                      const GifCodedFrame& out) {
  const size_t span = size_t(out.rect_width) * 3;
  if (changed_.size() < size_t(out.rect_width) * out.rect_height) {
    changed_.resize(size_t(out.rect_width) * out.rect_height);
  }
  uint32_t* next = changed_.data();
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    const uint32_t first = y * width_ + out.left;
    const uint8_t* was = &rgb_[size_t(first) * 3];
    const uint8_t* now = &picture.rgb[size_t(first) * 3];
    if (std::memcmp(was, now, span) == 0) continue;
    // Every pixel is written, and the place moves on past those that changed: no branch to
    // mispredict where changed and unchanged pixels mix.
    for (uint32_t x = 0; x < out.rect_width; ++x, was += 3, now += 3) {
      *next = first + x;
      next += (was[0] ^ now[0]) | (was[1] ^ now[1]) | (was[2] ^ now[2]) ? 1 : 0;
    }
  }
  return {changed_.data(), size_t(next - changed_.data())};
}

void GifFrameCoder::code_changes(const Picture& picture, GifCodedFrame& out) {
  const std::span<const uint32_t> changed = find_changes(picture, out);
  if (!index_changes(picture, changed)) {
    whole_frame(picture, out);
    return;
  }
  encode_rect(out, changed);
}

// The rectangle as it is now, and again with the pixels that stayed as they were made
// transparent, if an index is left for that: the shorter is kept. `changed` lists the pixels
// that changed, in order.
void GifFrameCoder::encode_rect(GifCodedFrame& out, std::span<const uint32_t> changed) {
  const size_t width = out.rect_width;
  rect_.resize(width * out.rect_height);
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    const size_t first = size_t(y) * width_ + out.left;
    std::memcpy(&rect_[(y - out.top) * width], &index_[first], width);
  }
  out.table = uint32_t(tables_.size() - 1);
  table_shared_ = true;
  encode(out, rect_, *std::max_element(rect_.begin(), rect_.end()));
  // With under one pixel in 32 left as it was, the second coding came out within a few bytes of
  // the first on the demo's movies (longer as often as shorter) and cost as much again.
  if ((rect_.size() - changed.size()) * 32 < rect_.size()) return;
  std::bitset<256> used;
  int max_changed = 0;
  for (uint32_t p : changed) {
    const uint8_t j = index_[p];
    used.set(j);
    max_changed = std::max<int>(max_changed, j);
  }
  if (used.all()) return;
  int transparent = 0;
  while (used[size_t(transparent)]) ++transparent;
  // A pixel that stayed may also keep its own index, where that makes a longer string, as long
  // as the index needs no wider codes than the transparent rectangle does.
  const int max_clear = std::max(max_changed, transparent);
  int wide = 4;
  while (wide <= max_clear) wide *= 2;
  other_.resize(rect_.size());
  size_t next = 0;
  for (uint32_t y = out.top; y < uint32_t(out.top + out.rect_height); ++y) {
    const size_t first = size_t(y) * width_ + out.left;
    uint8_t* row = &rect_[(y - out.top) * width];
    uint8_t* either = &other_[(y - out.top) * width];
    for (size_t x = 0; x < width; ++x) {
      const uint8_t j = row[x];
      if (next < changed.size() && changed[next] == first + x) {
        ++next;
        either[x] = j;
      } else {
        row[x] = uint8_t(transparent);
        either[x] = j >= wide ? uint8_t(transparent) : j;
      }
    }
  }
  GifCodedFrame clear;
  encode(clear, rect_, max_clear, other_.data());
  if (clear.codes.size() < out.codes.size()) {
    out.codes = std::move(clear.codes);
    out.code_size = clear.code_size;
    out.transparent = transparent;
  }
}

bool GifFrameCoder::code(Picture& picture, GifCodedFrame& out) {
  if (tables_.empty() || picture.width != width_ || picture.height != height_) {
    whole_frame(picture, out);
  } else if (!code_rect(picture, out)) {
    return false;
  }
  // The picture is now the composed one: taken rather than copied, a screen's worth of bytes
  // for every frame.
  std::swap(rgb_, picture.rgb);
  return true;
}

bool GifFrameCoder::code_rect(const Picture& picture, GifCodedFrame& out) {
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
