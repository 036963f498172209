/*
 * Turns RGB pictures into one-byte indices into colour tables that are kept across calls. index()
 * first collects the colours the newest table lacks in a scratch Lookup, then either appends them
 * all or starts a new table, and last maps every pixel. lookup_ mirrors tables_.back() alone, so
 * the two must change together, as append() and start_table() see to. Older tables are not changed
 * again, so indices handed out earlier stay valid.
 */
#include "host/gif_palette.h"

#include <algorithm>

namespace vistrel::host {

namespace {

// Bit 24 lies above any 0xRRGGBB value, so black is stored as 0x1000000 and cannot be taken for an
// empty slot, which is 0.
constexpr uint32_t kUsed = 0x1000000;
constexpr size_t kMaxColours = 256;

uint32_t ColourAt(const Picture& picture, size_t pixel) {
  const uint8_t* p = &picture.rgb[pixel * 3];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

uint32_t Slot(uint32_t colour) {
  return (colour * 2654435761u) >> 22;  // the top 10 bits: 1024 slots
}

uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    sum += uint32_t(d * d);
  }
  return sum;
}

}  // namespace

int GifPalettes::Lookup::find(uint32_t colour) const {
  // With at most 256 of the 1024 slots filled, an empty slot ends every probe. That relies on
  // entries being removed only all at once, by clear().
  for (uint32_t s = Slot(colour);; s = (s + 1) % kSlots) {
    if (keys[s] == 0) return -1;
    if (keys[s] == (colour | kUsed)) return values[s];
  }
}

void GifPalettes::Lookup::add(uint32_t colour, uint8_t index) {
  uint32_t s = Slot(colour);
  while (keys[s] != 0) s = (s + 1) % kSlots;
  keys[s] = colour | kUsed;
  values[s] = index;
}

void GifPalettes::Lookup::clear() {
  std::fill(keys.begin(), keys.end(), 0);
}

GifPalettes::GifPalettes() = default;

void GifPalettes::append(uint32_t colour) {
  std::vector<uint32_t>& table = tables_.back();
  // The index is the size before the push, so this must come first; the 256th colour gets 255.
  lookup_.add(colour, uint8_t(table.size()));
  table.push_back(colour);
}

void GifPalettes::start_table(const Picture& picture) {
  tables_.emplace_back();
  lookup_.clear();
  const size_t pixels = size_t(picture.width) * picture.height;
  for (size_t i = 0; i < pixels && tables_.back().size() < kMaxColours; ++i) {
    const uint32_t colour = ColourAt(picture, i);
    if (lookup_.find(colour) < 0) append(colour);
  }
  if (tables_.back().size() < kMaxColours && lookup_.find(0) < 0) append(0);
}

uint32_t GifPalettes::index(const Picture& picture, std::vector<uint8_t>& indices) {
  const size_t pixels = size_t(picture.width) * picture.height;
  // The colours the newest table lacks: if they fit, the table takes them in.
  bool fits = !tables_.empty();
  if (fits) {
    Lookup missing;
    size_t count = 0;
    for (size_t i = 0; i < pixels && fits; ++i) {
      const uint32_t colour = ColourAt(picture, i);
      if (lookup_.find(colour) >= 0 || missing.find(colour) >= 0) continue;
      missing.add(colour, 0);
      // With 250 colours in the table, six new ones still fit; a seventh makes 257 and ends the
      // scan before the table has been touched.
      fits = tables_.back().size() + ++count <= kMaxColours;
    }
    if (fits && count > 0) {
      for (uint32_t s = 0; s < Lookup::kSlots; ++s) {
        if (missing.keys[s] != 0) append(missing.keys[s] & ~kUsed);
      }
    }
  }
  if (!fits) start_table(picture);

  const std::vector<uint32_t>& table = tables_.back();
  indices.resize(pixels);
  // No 24-bit colour equals this, so the first pixel is looked up; after it, runs of one colour
  // reuse last_index.
  uint32_t last_colour = kUsed;  // no colour
  uint8_t last_index = 0;
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t colour = ColourAt(picture, i);
    if (colour != last_colour) {
      int found = lookup_.find(colour);
      if (found < 0) {
        // More than 256 colours cannot come from the display; should they, the nearest does.
        found = 0;
        for (size_t k = 1; k < table.size(); ++k) {
          if (Distance(table[k], colour) < Distance(table[size_t(found)], colour)) found = int(k);
        }
      }
      last_colour = colour;
      last_index = uint8_t(found);
    }
    indices[i] = last_index;
  }
  return uint32_t(tables_.size() - 1);
}

uint8_t GifPalettes::black(uint32_t id) const {
  const std::vector<uint32_t>& table = tables_[id];
  size_t darkest = 0;
  for (size_t k = 1; k < table.size(); ++k) {
    // The distance to 0 is the sum of the squared channels, so true black wins with 0; on a tie
    // the lower index stays.
    if (Distance(table[k], 0) < Distance(table[darkest], 0)) darkest = k;
  }
  return uint8_t(darkest);
}

}  // namespace vistrel::host
