/*
 * Latches the start address and derives the address shift; doubleword mode is tested first and so
 * overrides word mode.
 */
#include "platform/vga_crtc.h"

namespace vistrel::platform {

bool VgaCrtc::latch_start() {
  uint16_t s = start_address();
  bool moved = s != latched_start_;
  latched_start_ = s;
  return moved;
}

int VgaCrtc::address_shift() const {
  if (regs_[UNDERLINE] & 0x40) return 2;
  if (!(regs_[MODE_CONTROL] & 0x40)) return 1;
  return 0;
}

}  // namespace vistrel::platform
