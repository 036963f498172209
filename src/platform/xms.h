#pragma once
// An extended memory manager (XMS) over plain memory: INT 2Fh 4300h (installed: AL = 80h) and
// 4310h (entry point in ES:BX), and the far-called functions 08h (query free), 09h (allocate),
// 0Ah (free) and 0Bh (move, with the 16-byte move record at DS:SI passed as Regs::buffer).
// Conventional addresses in a move record are seg:off into the address space.
#include <cstdint>
#include <map>

#include "platform/pc.h"
#include "platform/zeroed_block.h"

namespace vistrel::platform {

constexpr FarPtr kXmsEntry = make_far(0xC880, 0x0000);

class Xms {
 public:
  Xms(Pc& pc, uint32_t kib);
  // The bytes of an allocated block (tests look here); nullptr for an unknown handle.
  uint8_t* block(uint16_t handle);
  size_t blocks_held() const { return blocks_.size(); }

 private:
  void call(Regs& r);
  uint8_t move(const uint8_t* record);
  uint32_t free_kib() const;

  Pc& pc_;
  uint32_t kib_;
  std::map<uint16_t, ZeroedBlock> blocks_;
};

}  // namespace vistrel::platform
