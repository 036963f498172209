// The frame clock: a 32-bit time stamp in PIT clocks built from the BIOS tick count and the
// count of PIT channel 0.
#include "input/timer.h"

#include "platform/pc.h"

namespace vistrel {

namespace {

constexpr uint8_t kTimeOfDayBios = 0x1A;
constexpr uint16_t kPitCommand = 0x43;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint8_t kLatchChannel0 = 0x06;
constexpr uint8_t kChannel0RateGenerator = 0x34;  // low then high byte, mode 2, binary

uint16_t Tick_Low_Word() {
  platform::Regs r;
  r.ax = 0x0000;
  platform::int86(kTimeOfDayBios, r);
  return r.dx;
}

// PIT clocks gone by in the current tick: the counter runs down from 65,536 once per tick.
uint16_t Pit_Elapsed() {
  platform::outportb(kPitCommand, kLatchChannel0);
  uint16_t low = platform::inportb(kPitChannel0);
  uint16_t high = platform::inportb(kPitChannel0);
  uint16_t count = uint16_t(low | (high << 8));
  return uint16_t(0x10000 - count);  // a count of 0 stands for 65,536: nothing gone by yet
}

}  // namespace

// The tick count can move on between its read and the counter's latch; taken alone it would then
// belong to the previous tick and the time stamp would fall a whole tick behind. So the tick
// count is read on both sides of the latch; when they differ, the counter tells which tick it
// was latched in: little time gone by means the new tick had already begun.
uint32_t Get_Timer() {
  uint16_t ticks_before = Tick_Low_Word();
  uint16_t elapsed = Pit_Elapsed();
  uint16_t ticks_after = Tick_Low_Word();
  uint16_t ticks = ticks_before;
  if (ticks_after != ticks_before && elapsed < 0x8000) ticks = ticks_after;
  return (uint32_t(ticks) << 16) + elapsed;
}

void Init_Timer() {
  platform::outportb(kPitCommand, kChannel0RateGenerator);
  platform::outportb(kPitChannel0, 0x00);
  platform::outportb(kPitChannel0, 0x00);
}

}  // namespace vistrel
