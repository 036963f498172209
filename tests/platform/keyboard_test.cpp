// BIOS keyboard through INT 16h: look without taking, take in order, a full buffer drops keys.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

// Drives the keyboard services by loading AH and raising INT 16h: 01h looks and 00h takes. Keys
// come from push_key at once, or from the script in the options at a set emulated time. An empty
// buffer shows in the zero flag after a look.
Regs Int16(uint8_t function) {
  Regs r;
  r.set_ah(function);
  int86(0x16, r);
  return r;
}

TEST(Keyboard, PeekLeavesTheKeyAndTakeRemovesItInOrder) {
  test::TestMachine m;
  Regs empty = Int16(0x01);
  EXPECT_TRUE(empty.zero);

  m.push_key(0x1C0D);
  m.push_key(0x011B);
  Regs peek = Int16(0x01);
  EXPECT_FALSE(peek.zero);
  EXPECT_EQ(peek.ax, 0x1C0D);
  EXPECT_EQ(Int16(0x01).ax, 0x1C0D) << "looking must not take the key";
  EXPECT_EQ(Int16(0x00).ax, 0x1C0D);
  EXPECT_EQ(Int16(0x00).ax, 0x011B);
  EXPECT_TRUE(Int16(0x01).zero);
}

TEST(Keyboard, FullBufferDropsTheNewKey) {
  test::TestMachine m;
  // The codes count up from 1E61h, so the loop below proves that the oldest keys stay, in order,
  // and the last three are lost.
  for (uint16_t i = 0; i < Keyboard::kCapacity + 3; ++i) m.push_key(uint16_t(0x1E61 + i));
  for (uint16_t i = 0; i < Keyboard::kCapacity; ++i) EXPECT_EQ(Int16(0x00).ax, 0x1E61 + i);
  EXPECT_TRUE(Int16(0x01).zero) << "keys typed into a full buffer must be lost";
}

TEST(Keyboard, TakeWaitsForAScriptedKeyInEmulatedTime) {
  host::Options options;
  options.keys = {{2.5, host::ScriptedKind::Key, 0x3920}};
  test::TestMachine m(options);
  EXPECT_EQ(Int16(0x00).ax, 0x3920);
  // The take itself moves the clock to the key's time, 2.5 s.
  EXPECT_GE(m.now_ms(), 2500.0);
  EXPECT_LT(m.now_ms(), 2501.0);
}

TEST(Keyboard, TakeWithNothingThatCanEverArriveGivesUpWithZero) {
  test::TestMachine m;
  EXPECT_EQ(Int16(0x00).ax, 0);
}

}  // namespace
}  // namespace vistrel::platform
