#pragma once
// The attribute controller at 3C0h: one port that alternates between taking an index and taking
// data. Reading input status 1 puts it back to the index state. Bit 5 of an index write is the
// palette address source: clear, the display shows black (the program blanks the screen this way
// while it reprograms the registers); set, the picture shows again.
#include <cstdint>

namespace vistrel::platform {

class VgaAttribute {
 public:
  void write(uint8_t value);
  uint8_t read_index() const { return uint8_t(index_ | (shown_ ? 0x20 : 0)); }
  uint8_t read_data() const { return regs_[index_]; }
  void reset_flip_flop() { expecting_data_ = false; }
  bool expecting_data() const { return expecting_data_; }
  bool blanked() const { return !shown_; }
  void set_shown(bool shown) { shown_ = shown; }

 private:
  bool expecting_data_ = false;
  bool shown_ = true;
  uint8_t index_ = 0;
  uint8_t regs_[32] = {};
};

}  // namespace vistrel::platform
