// The runtime's console: output byte for byte, and the key wait of the help pages.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

TEST(Console, OutputIsKeptByteForByte) {
  test::TestMachine m;
  ConsoleWrite("File not found: INTRO.*\n");
  ConsoleWrite(std::string_view("a\0b\r\n", 5));
  ConsoleClear();  // not a terminal: nothing to clear
  EXPECT_EQ(m.console_output(), std::string("File not found: INTRO.*\na\0b\r\n", 29));
}

TEST(Console, WaitKeyTakesAKeyAlreadyTyped) {
  test::TestMachine m;
  m.push_key(0x1C0D);
  m.push_key(0x3920);
  ConsoleWaitKey();
  EXPECT_EQ(m.machine().keyboard().size(), 1u);
  EXPECT_EQ(m.machine().keyboard().peek(), 0x3920);
}

TEST(Console, WaitKeyWaitsForTheNextScriptedKeyInEmulatedTime) {
  host::Options options;
  options.keys = {{3.0, host::ScriptedKind::Key, 0x1C0D}};
  test::TestMachine m(options);
  ConsoleWaitKey();
  EXPECT_GE(m.now_ms(), 3000.0);
  EXPECT_LT(m.now_ms(), 3001.0);
  EXPECT_TRUE(m.machine().keyboard().empty()) << "the key is taken";
}

TEST(Console, WaitKeyWithNoTerminalAndNoScriptedKeyDoesNotWait) {
  test::TestMachine m;
  double before = m.now_ms();
  ConsoleWaitKey();
  EXPECT_LT(m.now_ms() - before, 1.0);
}

}  // namespace
}  // namespace vistrel::platform
