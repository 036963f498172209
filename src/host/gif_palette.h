#pragma once
// The colour tables of an exported show. A picture has at most 256 colours (the display has 256
// DAC entries); they are looked up in the newest table, which takes in new colours while it has
// room. A picture whose colours do not fit starts a new table of its own colours. A new table
// also holds black when there is room, so that its pictures can be centred on black.
#include <cstdint>
#include <vector>

#include "host/screen.h"

namespace vistrel::host {

class GifPalettes {
 public:
  GifPalettes();
  // The picture's colour indices, one per pixel, into `indices`; returns the table they index.
  uint32_t index(const Picture& picture, std::vector<uint8_t>& indices);

  size_t tables() const { return tables_.size(); }
  // Colours as 0xRRGGBB.
  const std::vector<uint32_t>& table(uint32_t id) const { return tables_[id]; }
  // The entry of a table that stands for black: black itself, or its darkest colour.
  uint8_t black(uint32_t id) const;

 private:
  // Colour to index, open addressing; a table never holds more than 256 colours.
  struct Lookup {
    static constexpr uint32_t kSlots = 1024;
    std::vector<uint32_t> keys = std::vector<uint32_t>(kSlots, 0);  // colour | kUsed
    std::vector<uint8_t> values = std::vector<uint8_t>(kSlots, 0);
    int find(uint32_t colour) const;
    void add(uint32_t colour, uint8_t index);
    void clear();
  };
  void start_table(const Picture& picture);
  void append(uint32_t colour);

  std::vector<std::vector<uint32_t>> tables_;
  Lookup lookup_;  // of the newest table
};

}  // namespace vistrel::host
