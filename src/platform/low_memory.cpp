#include "platform/low_memory.h"

namespace vistrel::platform {

LowMemory::LowMemory(Pc& pc, bool mono) : bytes_(new uint8_t[kLowMemorySize]()) {
  // One floppy drive, a maths coprocessor, and the initial video mode of the primary display.
  bytes_[kEquipmentByte] = uint8_t(0x03 | (mono ? 0x30 : 0x20));
  pc.map_region(0, kLowMemorySize, bytes_.get(), "low memory");
}

}  // namespace vistrel::platform
