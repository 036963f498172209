#pragma once
// The first 64 KiB of the address space: the interrupt vector table and the BIOS data area,
// with the equipment byte at 0040:0010 (bits 4-5: 10b colour 80x25, 11b monochrome).
#include <memory>

#include "platform/pc.h"

namespace vistrel::platform {

constexpr uint32_t kLowMemorySize = 0x10000;
constexpr uint32_t kEquipmentByte = 0x410;

class LowMemory {
 public:
  LowMemory(Pc& pc, bool mono);
  uint8_t* bytes() { return bytes_.get(); }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace vistrel::platform
