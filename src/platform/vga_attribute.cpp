/*
 * Alternates writes between index and data; 0x34 selects register 0x14 and shows the picture.
 */
#include "platform/vga_attribute.h"

namespace vistrel::platform {

void VgaAttribute::write(uint8_t value) {
  if (expecting_data_) {
    regs_[index_] = value;
  } else {
    index_ = value & 0x1F;
    shown_ = (value & 0x20) != 0;
  }
  expecting_data_ = !expecting_data_;
}

}  // namespace vistrel::platform
