#pragma once
// The CRT controller (3D4h index, 3D5h data): where on the planes the picture starts (0Ch/0Dh),
// how long a row is (offset, 13h) and how the scan address reaches memory (doubleword mode in
// 14h, byte/word mode in 17h). The start address is taken over only at the start of a vertical
// retrace, so a page flip never tears the picture.
#include <cstdint>

namespace vistrel::platform {

class VgaCrtc {
 public:
  static constexpr uint8_t START_HIGH = 0x0C, START_LOW = 0x0D, OFFSET = 0x13, UNDERLINE = 0x14,
                           MODE_CONTROL = 0x17;

  void set_index(uint8_t index) { index_ = index & 0x1F; }
  uint8_t index() const { return index_; }
  void write_data(uint8_t value) { regs_[index_] = value; }
  uint8_t read_data() const { return regs_[index_]; }
  void set(uint8_t reg, uint8_t value) { regs_[reg & 0x1F] = value; }

  // The start address as last written, and as the display uses it since the last retrace.
  uint16_t start_address() const { return uint16_t((regs_[START_HIGH] << 8) | regs_[START_LOW]); }
  uint16_t latched_start() const { return latched_start_; }
  // Called at the start of each vertical retrace (and by a mode set); true when it moved.
  bool latch_start();

  // Address units per row, and how far a scan address is shifted to reach a plane offset:
  // 2 in doubleword mode, 1 in word mode, 0 in byte mode.
  uint16_t row_units() const { return uint16_t(regs_[OFFSET] * 2); }
  int address_shift() const;

 private:
  uint8_t index_ = 0;
  uint8_t regs_[32] = {};
  uint16_t latched_start_ = 0;
};

}  // namespace vistrel::platform
