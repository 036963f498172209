#pragma once
// The sequencer (3C4h index, 3C5h data): which planes a CPU write reaches (map mask, 02h) and
// how CPU addresses map onto the planes (memory mode, 04h: chain-4 in bit 3).
#include <cstdint>

namespace vistrel::platform {

class VgaSequencer {
 public:
  static constexpr uint8_t MAP_MASK = 0x02, MEMORY_MODE = 0x04;

  void set_index(uint8_t index) { index_ = index & 7; }
  uint8_t index() const { return index_; }
  void write_data(uint8_t value) { regs_[index_] = value; }
  uint8_t read_data() const { return regs_[index_]; }
  void set(uint8_t reg, uint8_t value) { regs_[reg & 7] = value; }

  uint8_t map_mask() const { return regs_[MAP_MASK] & 0x0F; }
  bool chain4() const { return (regs_[MEMORY_MODE] & 0x08) != 0; }

 private:
  uint8_t index_ = 0;
  uint8_t regs_[8] = {};
};

}  // namespace vistrel::platform
