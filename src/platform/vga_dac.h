#pragma once
// The DAC: 256 colour registers of three 6-bit values, reached through a write index (3C8h), a
// read index (3C7h) and one data port (3C9h) that steps through red, green, blue and then on to
// the next entry by itself.
#include <cstdint>

namespace vistrel::platform {

class VgaDac {
 public:
  VgaDac() { reset(); }
  void reset();

  void set_write_index(uint8_t index);
  void set_read_index(uint8_t index);
  void write_data(uint8_t value);
  // A run of bytes to the data port, as write_data one after another (a whole palette at once).
  void write_block(const uint8_t* values, uint32_t count);
  uint8_t read_data();
  uint8_t write_index() const { return write_index_; }
  // 3C7h read: 00h after a write index was set, 03h after a read index.
  uint8_t state() const { return reading_ ? 0x03 : 0x00; }
  uint8_t pel_mask() const { return pel_mask_; }
  void set_pel_mask(uint8_t mask) { pel_mask_ = mask; }

  uint8_t component(int index, int rgb) const { return colours_[index][rgb]; }
  void set_entry(int index, uint8_t r, uint8_t g, uint8_t b);
  // The 6-bit value widened to 8 bits the way the screen shows it: (v << 2) | (v >> 4).
  static uint8_t widen(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }
  // RGB24 of every entry after the pel mask, for drawing a whole picture.
  void rgb_table(uint8_t out[256][3]) const;

 private:
  uint8_t colours_[256][3];
  uint8_t write_index_ = 0, write_component_ = 0;
  uint8_t read_index_ = 0, read_component_ = 0;
  bool reading_ = false;
  uint8_t pel_mask_ = 0xFF;
};

}  // namespace vistrel::platform
