// Extended memory: block moves between conventional memory and the one XMS block.
#include "memory/memory.h"
#include "platform/pc.h"

namespace vistrel {

namespace {
void Put16(int at, uint16_t v) {
  EMM[at] = uint8_t(v);
  EMM[at + 1] = uint8_t(v >> 8);
}
void Put32(int at, uint32_t v) {
  Put16(at, uint16_t(v));
  Put16(at + 2, uint16_t(v >> 16));
}
// A conventional-memory address as the move record holds it: offset low, segment high.
uint32_t RealModeAddress(const uint8_t* p) {
  return platform::make_far(platform::FP_SEG(p), platform::FP_OFF(p));
}

uint16_t Move() {
  platform::Regs r;
  r.set_ah(0x0B);
  r.buffer = EMM;  // DS:SI
  platform::call_far(XMS_Driver, r);
  return r.ax;
}
}  // namespace

uint16_t Transfer_to_XMS(const uint8_t* source, uint32_t offset, uint32_t length) {
  Put32(0, length);
  Put16(4, 0);
  Put32(6, RealModeAddress(source));
  Put16(10, XMS_Handle);
  Put32(12, offset);
  return Move();
}

uint16_t Transfer_from_XMS(uint32_t offset, uint8_t* destination, uint32_t length) {
  Put32(0, length);
  Put16(4, XMS_Handle);
  Put32(6, offset);
  Put16(10, 0);
  Put32(12, RealModeAddress(destination));
  return Move();
}

void Free_XMS(uint16_t handle) {
  platform::Regs r;
  r.set_ah(0x0A);
  r.dx = handle;
  platform::call_far(XMS_Driver, r);
}

}  // namespace vistrel
