// The virtual clock gives the same run the same timeline: what a program sees, and when, does
// not depend on the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

// A small stand-in for a player: poll keys and mouse each "frame", wait on the PIT for the next
// frame time, hold with delay, and note what happened at which emulated time.
std::vector<std::string> RunScriptedSession() {
  host::Options options;
  options.keys = {{0.25, host::ScriptedKind::Key, 0x3920},
                  {0.4, host::ScriptedKind::MouseRight, 0},
                  {0.9, host::ScriptedKind::Key, 0x011B}};
  test::TestMachine m(options);
  std::vector<std::string> log;
  auto stamp = [] {
    Regs r;
    r.set_ah(0x00);
    int86(0x1A, r);
    outportb(0x43, 0x06);
    uint16_t count = uint16_t(inportb(0x40) | (inportb(0x40) << 8));
    return uint32_t(r.dx) * 65536 + uint32_t((65536 - count) % 65536);
  };
  uint32_t next = stamp();
  for (int frame = 0; frame < 100; ++frame) {
    next += 17045;  // 1/70 s in PIT clocks
    while (int32_t(stamp() - next) < 0) {
    }
    Regs key;
    key.set_ah(0x01);
    int86(0x16, key);
    if (!key.zero) {
      key.set_ah(0x00);
      int86(0x16, key);
      log.push_back("key " + std::to_string(key.ax) + " frame " + std::to_string(frame) + " at " +
                    std::to_string(m.machine().clock().now_ns()));
      if (key.ax == 0x011B) break;
    }
    Regs mouse;
    mouse.ax = 5;
    mouse.bx = 1;
    int86(0x33, mouse);
    if (mouse.bx != 0) {
      log.push_back("click frame " + std::to_string(frame));
      delay(100);
    }
  }
  log.push_back("end " + std::to_string(m.machine().clock().now_ns()));
  return log;
}

TEST(Timeline, TheSameScriptedRunGivesTheSameTimelineTwice) {
  std::vector<std::string> first = RunScriptedSession();
  std::vector<std::string> second = RunScriptedSession();
  EXPECT_EQ(first, second);
  ASSERT_EQ(first.size(), 4u) << "space, click, Esc and the end";
  // Frames run at 70 Hz: the Space typed at 0.25 s is seen in frame 17 (0.257 s).
  EXPECT_EQ(first[0].substr(0, first[0].find(" at")), "key 14624 frame 17");
}

TEST(Timeline, EveryPortAccessAndBiosCallCostsBusTime) {
  test::TestMachine m;
  uint64_t t0 = m.machine().clock().now_ns();
  inportb(0x3DA);
  uint64_t t1 = m.machine().clock().now_ns();
  Regs r;
  r.set_ah(0x01);
  int86(0x16, r);
  uint64_t t2 = m.machine().clock().now_ns();
  EXPECT_EQ(t1 - t0, kPortAccessNs);
  EXPECT_EQ(t2 - t1, kBiosCallNs);
}

}  // namespace
}  // namespace vistrel::platform
