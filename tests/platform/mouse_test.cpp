// The mouse driver: present or not, presses counted per button and reset when reported.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

// Puts button presses in through mouse_press or a timed script and reads them back through INT
// 33h. Function 0 resets the driver and clears the counts; function 5 takes a button in BX, 0 for
// left and 1 for right, and returns its presses there, clearing that button's count only.
Regs Int33(uint16_t ax, uint16_t bx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  int86(0x33, r);
  return r;
}

TEST(Mouse, ResetAnswersWhenPresentAndNotWhenAbsent) {
  {
    test::TestMachine m;
    EXPECT_EQ(Int33(0).ax, 0xFFFF);
  }
  host::Options options;
  options.mouse = false;
  test::TestMachine m(options);
  EXPECT_EQ(Int33(0).ax, 0);
  m.mouse_press(1);  // a click with no driver goes nowhere
  // BX went in as button 1, so the 1 here is no press count.
  EXPECT_EQ(Int33(5, 1).bx, 1) << "registers come back untouched";
}

TEST(Mouse, PressesAreCountedPerButtonSinceTheLastReport) {
  test::TestMachine m;
  Int33(0);
  m.mouse_press(0);
  m.mouse_press(1);
  m.mouse_press(1);
  EXPECT_EQ(Int33(5, 1).bx, 2);
  EXPECT_EQ(Int33(5, 1).bx, 0);
  EXPECT_EQ(Int33(5, 0).bx, 1);
  m.mouse_press(0);
  Int33(0);
  EXPECT_EQ(Int33(5, 0).bx, 0) << "a reset forgets presses";
}

TEST(Mouse, ScriptedClicksArriveWhenTheirTimeHasCome) {
  host::Options options;
  options.keys = {{1.0, host::ScriptedKind::MouseRight, 0},
                  {2.0, host::ScriptedKind::MouseLeft, 0}};
  test::TestMachine m(options);
  // This is 1 ms before the right click is due at 1.0 s, so nothing may be counted yet.
  m.machine().clock().wait_until(999'000'000);
  EXPECT_EQ(Int33(5, 1).bx, 0);
  m.machine().clock().wait_until(1'000'000'000);
  EXPECT_EQ(Int33(5, 1).bx, 1);
  EXPECT_EQ(Int33(5, 0).bx, 0);
  m.machine().clock().wait_until(2'000'000'000);
  EXPECT_EQ(Int33(5, 0).bx, 1);
}

}  // namespace
}  // namespace vistrel::platform
