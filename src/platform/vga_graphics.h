#pragma once
// The graphics controller (3CEh index, 3CFh data). The program uses it to choose the plane that
// CPU reads come from (read map select, 04h); the other registers are kept for read-back only.
#include <cstdint>

namespace vistrel::platform {

class VgaGraphics {
 public:
  static constexpr uint8_t READ_MAP = 0x04;

  void set_index(uint8_t index) { index_ = index & 0x0F; }
  uint8_t index() const { return index_; }
  void write_data(uint8_t value) { regs_[index_] = value; }
  uint8_t read_data() const { return regs_[index_]; }
  void set(uint8_t reg, uint8_t value) { regs_[reg & 0x0F] = value; }

  uint8_t read_map() const { return regs_[READ_MAP] & 3; }

 private:
  uint8_t index_ = 0;
  uint8_t regs_[16] = {};
};

}  // namespace vistrel::platform
