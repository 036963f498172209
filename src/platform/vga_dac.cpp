#include "platform/vga_dac.h"

#include <cstring>

namespace vistrel::platform {

void VgaDac::reset() {
  std::memset(colours_, 0, sizeof colours_);
  write_index_ = write_component_ = read_index_ = read_component_ = 0;
  reading_ = false;
  pel_mask_ = 0xFF;
}

void VgaDac::set_write_index(uint8_t index) {
  write_index_ = index;
  write_component_ = 0;
  reading_ = false;
}

void VgaDac::set_read_index(uint8_t index) {
  read_index_ = index;
  read_component_ = 0;
  reading_ = true;
}

void VgaDac::write_data(uint8_t value) {
  // The DAC keeps six bits; the top two of what the program sends are lost.
  colours_[write_index_][write_component_] = value & 0x3F;
  // The 8-bit index wraps from 255 to 0, so a long run of writes stays inside the table.
  if (++write_component_ == 3) {
    write_component_ = 0;
    ++write_index_;
  }
}

void VgaDac::write_block(const uint8_t* values, uint32_t count) {
  // The position lives in locals for the run: stored through the class, every byte would
  // reload it after the colour store that might alias it.
  unsigned index = write_index_, component = write_component_;
  for (uint32_t i = 0; i < count; ++i) {
    colours_[index][component] = values[i] & 0x3F;
    if (++component == 3) {
      component = 0;
      index = (index + 1) & 0xFF;
    }
  }
  write_index_ = uint8_t(index);
  write_component_ = uint8_t(component);
}

uint8_t VgaDac::read_data() {
  uint8_t v = colours_[read_index_][read_component_];
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_index_;
  }
  return v;
}

void VgaDac::set_entry(int index, uint8_t r, uint8_t g, uint8_t b) {
  colours_[index][0] = r & 0x3F;
  colours_[index][1] = g & 0x3F;
  colours_[index][2] = b & 0x3F;
}

void VgaDac::rgb_table(uint8_t out[256][3]) const {
  for (int i = 0; i < 256; ++i) {
    // With a mask of 0x0F, entry 0x23 takes its colour from register 3.
    const uint8_t* c = colours_[i & pel_mask_];
    out[i][0] = widen(c[0]);
    out[i][1] = widen(c[1]);
    out[i][2] = widen(c[2]);
  }
}

}  // namespace vistrel::platform
