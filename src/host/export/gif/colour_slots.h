#pragma once
// Colour (0xRRGGBB) to an entry of a 256-colour table: looked up for every changed pixel of
// every frame, so it is open addressing over eight times the entries a table can hold, where a
// look-up is nearly always one probe (a node-based map costs a pointer chase per pixel).
#include <array>
#include <cstdint>

namespace vistrel::host {

class ColourSlots {
 public:
  ColourSlots() { clear(); }

  void clear() { keys_.fill(kEmpty); }

  // The entry of `colour`, or -1.
  int find(uint32_t colour) const {
    for (uint32_t at = Hash(colour);; at = (at + 1) & kMask) {
      if (keys_[at] == colour) return entries_[at];
      if (keys_[at] == kEmpty) return -1;
    }
  }
  bool contains(uint32_t colour) const { return find(colour) >= 0; }

  // Gives `colour` the entry unless it has one already.
  void add(uint32_t colour, uint8_t entry) {
    const uint32_t at = place(colour);
    if (keys_[at] == kEmpty) {
      keys_[at] = colour;
      entries_[at] = entry;
    }
  }
  // Gives `colour` the entry, whatever it had.
  void set(uint32_t colour, uint8_t entry) {
    const uint32_t at = place(colour);
    keys_[at] = colour;
    entries_[at] = entry;
  }

  void erase(uint32_t colour) {
    uint32_t hole = place(colour);
    if (keys_[hole] == kEmpty) return;
    // Later colours of the same run move up into the hole where their probe would pass it, so
    // that a look-up never stops short of them.
    for (uint32_t at = (hole + 1) & kMask; keys_[at] != kEmpty; at = (at + 1) & kMask) {
      const uint32_t home = Hash(keys_[at]);
      if (((at - home) & kMask) >= ((at - hole) & kMask)) {
        keys_[hole] = keys_[at];
        entries_[hole] = entries_[at];
        hole = at;
      }
    }
    keys_[hole] = kEmpty;
  }

 private:
  static constexpr uint32_t kSize = 2048;
  static constexpr uint32_t kMask = kSize - 1;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // no colour has the top byte set
  static uint32_t Hash(uint32_t colour) { return (colour * 2654435761u) >> 21; }
  // Where `colour` is, or the empty place where it would go.
  uint32_t place(uint32_t colour) const {
    uint32_t at = Hash(colour);
    while (keys_[at] != colour && keys_[at] != kEmpty) at = (at + 1) & kMask;
    return at;
  }

  std::array<uint32_t, kSize> keys_;
  std::array<uint8_t, kSize> entries_{};
};

}  // namespace vistrel::host
