// Block polls give what the program's read-by-read loops give: the same reads, the same last
// value and the same emulated time, from any moment in the field and with any budget.
#include "platform/block_poll.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/timer.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

constexpr uint16_t kStatus = 0x3DA;
constexpr uint8_t kRetrace = 0x08;

struct Outcome {
  PortPoll poll;
  uint64_t end_ns = 0;
  size_t keys = 0;  // keys the scripted input had put into the BIOS buffer by then
};

// A machine in mode 13h whose clock stands `start_ns` after the mode set, with a key scripted
// to arrive in the middle of the waits.
host::Options WaitOptions(bool retrace) {
  host::Options options;
  options.retrace = retrace;
  options.keys = {{0.020, host::ScriptedKind::Key, 0x1C0D}};
  return options;
}

void Prepare(test::TestMachine& m, uint64_t start_ns) {
  Regs r;
  r.ax = 0x0013;
  int86(0x10, r);
  m.machine().clock().wait_until(m.machine().clock().now_ns() + start_ns);
}

size_t KeysWaiting(test::TestMachine& m) {
  size_t n = 0;
  for (Keyboard& k = m.machine().keyboard(); !k.empty(); k.take()) ++n;
  return n;
}

Outcome ReadByRead(uint64_t start_ns, uint8_t want, uint32_t max_reads, bool retrace) {
  test::TestMachine m(WaitOptions(retrace));
  Prepare(m, start_ns);
  Outcome o;
  while (o.poll.reads < max_reads) {
    o.poll.value = inportb(kStatus);
    ++o.poll.reads;
    if ((o.poll.value & kRetrace) == want) {
      o.poll.matched = true;
      break;
    }
  }
  o.end_ns = m.machine().clock().now_ns();
  o.keys = KeysWaiting(m);
  return o;
}

Outcome Block(uint64_t start_ns, uint8_t want, uint32_t max_reads, bool retrace) {
  test::TestMachine m(WaitOptions(retrace));
  Prepare(m, start_ns);
  Outcome o;
  o.poll = ReadPortUntil(kStatus, kRetrace, want, max_reads);
  o.end_ns = m.machine().clock().now_ns();
  o.keys = KeysWaiting(m);
  return o;
}

TEST(BlockPollTest, StatusReadsMatchAReadByReadLoop) {
  struct Case {
    uint64_t start_ns;
    uint8_t want;
    uint32_t max_reads;
    bool retrace;
  };
  // A field at 70 Hz is 14,285,714 ns, its retrace the last 63,635 ns of it.
  const std::vector<Case> cases = {
      {0, kRetrace, UINT32_MAX, true},           // to the first retrace start
      {0, 0, UINT32_MAX, true},                  // not in retrace: the first read matches
      {14'230'000, 0, UINT32_MAX, true},         // inside the retrace: to its end
      {14'230'000, kRetrace, UINT32_MAX, true},  // inside the retrace: the first read matches
      {14'221'000, kRetrace, UINT32_MAX, true},  // a read or so before the start
      {3'000'000, kRetrace, 5'000, true},        // the budget runs out first
      {3'000'000, kRetrace, 11'221, true},       // the budget ends right at the start
      {3'000'000, kRetrace, 11'222, true},
      {15'000'000, kRetrace, 40'000, true},  // over a retrace and the key, into the next
      {0, kRetrace, 100'000, false},         // no retrace signal: the whole budget
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start_ns << " want " << int(c.want) << " max "
                                    << c.max_reads << " retrace " << c.retrace);
    const Outcome slow = ReadByRead(c.start_ns, c.want, c.max_reads, c.retrace);
    const Outcome fast = Block(c.start_ns, c.want, c.max_reads, c.retrace);
    EXPECT_EQ(fast.poll.reads, slow.poll.reads);
    EXPECT_EQ(fast.poll.value, slow.poll.value);
    EXPECT_EQ(fast.poll.matched, slow.poll.matched);
    EXPECT_EQ(fast.end_ns, slow.end_ns);
    EXPECT_EQ(fast.keys, slow.keys);
  }
}

struct TimeOutcome {
  uint32_t value = 0;
  uint64_t end_ns = 0;
  int reads = 0;
};

// A wait on the players' own time stamp, as the frame clock makes it.
TimeOutcome WaitTime(uint64_t start_ns, uint32_t clocks, bool block) {
  test::TestMachine m(WaitOptions(true));
  Prepare(m, start_ns);
  TimeOutcome o;
  uint32_t now = Get_Timer();
  const uint32_t due = now + clocks;
  auto left = [due](uint32_t t) -> uint32_t { return due - t < 1'000'000 ? due - t : 0; };
  auto read = [&o] {
    ++o.reads;
    return Get_Timer();
  };
  if (block) {
    now = ReadTimeUntil(now, read, left);
  } else {
    while (left(now) != 0) now = read();
  }
  o.value = now;
  o.end_ns = m.machine().clock().now_ns();
  return o;
}

TEST(BlockPollTest, TimeWaitEndsWithTheValueAndTimeOfAReadByReadLoop) {
  for (uint64_t start_ns : {uint64_t(0), uint64_t(7'777), uint64_t(54'924'000)}) {
    for (uint32_t clocks : {0u, 1u, 2u, 3u, 27u, 28u, 50u, 17'045u, 5u * 17'045u, 200'000u}) {
      SCOPED_TRACE(testing::Message() << "start " << start_ns << " clocks " << clocks);
      const TimeOutcome slow = WaitTime(start_ns, clocks, false);
      const TimeOutcome fast = WaitTime(start_ns, clocks, true);
      EXPECT_EQ(fast.value, slow.value);
      EXPECT_EQ(fast.end_ns, slow.end_ns);
      // The block wait reads the time itself only near the due time.
      EXPECT_LE(fast.reads, slow.reads);
      if (clocks >= 17'045) {
        EXPECT_LT(fast.reads, 10);
      }
    }
  }
}

}  // namespace
}  // namespace vistrel::platform
