// The PIT channel 0 and the BIOS tick count: one time base read two ways, consistent at tick
// boundaries, wrapping at midnight.
#include "platform/timer.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

// Emulated nanoseconds at which exactly `pit` PIT clocks have passed.
uint64_t NsOfPit(uint64_t pit) {
  // Rounds up, because rounding down would stop just short of the clock wanted and read one too
  // few: one clock lasts about 838.1 ns, so 1 gives 839. The product fits 64 bits up to about 18
  // billion clocks.
  return (pit * 1'000'000'000 + kPitHz - 1) / kPitHz;
}

// The target is counted from the start of the machine, not from the present moment.
void GoToPit(test::TestMachine& m, uint64_t pit) {
  m.machine().clock().wait_until(NsOfPit(pit));
}

// The latch holds the count still while its two bytes are read. The low byte comes first, so the
// reads need separate statements to fix their order.
uint16_t LatchAndRead() {
  outportb(0x43, 0x06);
  uint8_t low = inportb(0x40);
  uint8_t high = inportb(0x40);
  return uint16_t(low | (high << 8));
}

Regs Int1A(uint8_t function, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.set_ah(function);
  r.cx = cx;
  r.dx = dx;
  int86(0x1A, r);
  return r;
}

TEST(Pit, TicksAndCountAgreeAroundATickBoundary) {
  test::TestMachine m;
  Timer& timer = m.machine().timer();
  constexpr uint64_t kBoundary = 7 * 65536;
  for (uint64_t pit = kBoundary - 3; pit <= kBoundary + 3; ++pit) {
    GoToPit(m, pit);
    ASSERT_EQ(timer.pit_clocks(), pit);
    // The count runs down, so 65,536 minus it is the part of the tick already gone. One clock
    // before the boundary that is 6 * 65,536 + 65,535 = 458,751. At the boundary the count reads
    // 0, and the modulo makes the elapsed part 0 instead of a whole extra tick.
    uint64_t stamp = timer.ticks_since_start() * 65536 + (65536 - timer.count()) % 65536;
    EXPECT_EQ(stamp, pit) << "ticks * 65536 + elapsed count must be the PIT clock";
    if (pit == kBoundary - 1) {
      EXPECT_EQ(timer.count(), 1);
      EXPECT_EQ(timer.ticks_since_start(), 6u);
    }
    if (pit == kBoundary) {
      EXPECT_EQ(timer.count(), 0) << "just reloaded: 65,536 reads as 0";
      EXPECT_EQ(timer.ticks_since_start(), 7u);
    }
  }
}

TEST(Pit, LatchedCountIsTheCountAtTheLatchAndStaysUntilRead) {
  test::TestMachine m;
  GoToPit(m, 3 * 65536 + 1000);
  outportb(0x43, 0x06);  // the latch itself costs one port access
  // Taken after the write, whose bus time has already moved the clock.
  uint64_t latched_at = m.machine().timer().pit_clocks();
  uint16_t expected = uint16_t(65536 - (latched_at % 65536));
  // 5 ms is about 5,966 clocks, so a count that was not held would read clearly lower.
  m.machine().clock().wait_until(m.machine().clock().now_ns() + 5'000'000);
  uint8_t low = inportb(0x40);
  uint8_t high = inportb(0x40);
  EXPECT_EQ(uint16_t(low | (high << 8)), expected);
  uint16_t live = LatchAndRead();
  EXPECT_LT(live, expected) << "after the read the count runs on";
}

TEST(Pit, TimeStampFromBiosTicksAndLatchedCountFollowsEmulatedTime) {
  test::TestMachine m;
  auto get_timer = [] {
    Regs r = Int1A(0x00);
    uint16_t count = LatchAndRead();
    return uint32_t(r.dx) * 65536 + uint32_t((65536 - count) % 65536);
  };
  uint32_t before = get_timer();
  delay(10);
  // Unsigned subtraction keeps the difference right even if the 32-bit stamp wraps, which the
  // dropped high word in CX allows.
  uint32_t after = get_timer();
  // 10 ms is 11,932 PIT clocks, plus the bus time of the reads themselves.
  EXPECT_GE(after - before, 11931u);
  EXPECT_LE(after - before, 11931u + 60u);
}

TEST(Pit, ReprogrammedReloadRestartsTheCount) {
  test::TestMachine m;
  GoToPit(m, 12345);
  outportb(0x43, 0x34);  // channel 0, low then high, mode 2
  outportb(0x40, 0xA9);
  outportb(0x40, 0x04);  // reload 04A9h = 1193: one millisecond
  uint16_t first = LatchAndRead();
  EXPECT_LE(first, 1193);
  // Only the few clocks spent on port accesses may have passed since the reload.
  EXPECT_GT(first, 1180);
  uint64_t ticks = m.machine().timer().ticks_since_start();
  delay(5);
  // 5 ms is about 5,966 clocks, just over five periods of 1,193, which make 5,965.
  EXPECT_EQ(m.machine().timer().ticks_since_start(), ticks + 5) << "one tick per period";
}

TEST(BiosTime, TickCountWrapsAtMidnightAndReportsItOnce) {
  test::TestMachine m;
  // Function 01h sets the tick count, with the high word in CX and the low word in DX.
  Int1A(0x01, uint16_t((kTicksPerDay - 2) >> 16), uint16_t(kTicksPerDay - 2));
  Regs before = Int1A(0x00);
  EXPECT_EQ((uint32_t(before.cx) << 16) | before.dx, kTicksPerDay - 2);
  EXPECT_EQ(before.al(), 0);
  // 165 ms is just over three ticks of about 54.9 ms: the count goes to the day's last tick, then
  // 0, then 1.
  delay(3 * 55);
  Regs after = Int1A(0x00);
  EXPECT_EQ((uint32_t(after.cx) << 16) | after.dx, 1u);
  EXPECT_NE(after.al(), 0) << "the first read after midnight says so";
  EXPECT_EQ(Int1A(0x00).al(), 0) << "and only the first";
}

TEST(BiosTime, RuntimeClockCountsTicksSinceStartAcrossMidnight) {
  test::TestMachine m;
  // Starts one tick before midnight, so the BIOS count wraps during the first delay while clock()
  // must keep rising.
  Int1A(0x01, uint16_t((kTicksPerDay - 1) >> 16), uint16_t(kTicksPerDay - 1));
  int32_t start = clock();
  delay(1000);
  EXPECT_EQ(clock() - start, 18) << "18.2 ticks per second";
  delay(10000);
  // Both delays count from the same start: 11 s at 18.2 ticks per second is 200 whole ticks.
  EXPECT_EQ(clock() - start, 200);
}

TEST(BiosTime, DelayMovesEmulatedTimeByExactlyItsLength) {
  test::TestMachine m;
  double start = m.now_ms();
  delay(1500);
  // Unlike a port access or BIOS call, delay adds no bus time of its own.
  EXPECT_DOUBLE_EQ(m.now_ms() - start, 1500.0);
}

}  // namespace
}  // namespace vistrel::platform
