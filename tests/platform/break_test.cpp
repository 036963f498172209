// Ctrl-C and Ctrl-Break are acted on at the next DOS call: the installed INT 23h handler runs
// there, and what it returns decides whether the program goes on.
#include <gtest/gtest.h>

#include <csignal>

#include "control/program_exit.h"
#include "host/desktop/terminal.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

int g_handler_calls = 0;
int CountAndGoOn() {
  ++g_handler_calls;
  return 1;
}
int EndAtOnce() {
  return 0;
}
int g_signal = 0;
void EndWithStatusOne(int signal_number) {
  g_signal = signal_number;
  throw ProgramExit{1};
}

class Break : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handler_calls = 0;
    g_signal = 0;
    dir_.write("f.bin", "data");
    dir_.enter();
  }
  test::TestMachine machine_;
  test::TempDir dir_;
};

TEST_F(Break, WithCheckingOnTheHandlerRunsAtTheNextDosCall) {
  ctrlbrk(CountAndGoOn);
  setcbrk(1);
  machine_.ctrl_break();
  EXPECT_EQ(g_handler_calls, 0) << "nothing happens until DOS is called";
  int h = DosOpen("f.bin", 0);
  EXPECT_EQ(g_handler_calls, 1);
  EXPECT_GE(h, 0) << "a handler that returns nonzero lets the call go on";
  DosClose(h);
  EXPECT_EQ(g_handler_calls, 1) << "one break, one call of the handler";
}

TEST_F(Break, WithCheckingOffOnlyConsoleOutputLooks) {
  ctrlbrk(CountAndGoOn);
  setcbrk(0);
  machine_.ctrl_break();
  DosClose(DosOpen("f.bin", 0));
  EXPECT_EQ(g_handler_calls, 0);
  ConsoleWrite("x");
  EXPECT_EQ(g_handler_calls, 1);
}

TEST_F(Break, TheSignalHandlerTakesOverAndEndsTheProgramFromInsideTheCall) {
  ctrlbrk(CountAndGoOn);
  setcbrk(1);
  int h = DosOpen("f.bin", 0);
  signal_sigint(EndWithStatusOne);
  machine_.ctrl_break();
  uint8_t buf[4];
  try {
    DosRead(h, buf, 4);
    ADD_FAILURE() << "the read must not return";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(g_signal, SIGINT);
  EXPECT_EQ(g_handler_calls, 0) << "the first handler no longer runs";
}

TEST(ScriptedBreak, CtrlCIsDeliveredAtTheFirstDosCallAfterItsTime) {
  host::Options options;
  options.keys = {{0.5, host::ScriptedKind::CtrlC, 0}};
  test::TestMachine machine(options);
  test::TempDir dir;
  dir.write("f.bin", "data");
  dir.enter();
  g_handler_calls = 0;
  ctrlbrk(CountAndGoOn);
  setcbrk(1);
  delay(499);
  DosClose(DosOpen("f.bin", 0));
  EXPECT_EQ(g_handler_calls, 0);
  delay(1);
  DosClose(DosOpen("f.bin", 0));
  EXPECT_EQ(g_handler_calls, 1);
}

using BreakDeathTest = Break;

TEST_F(BreakDeathTest, AHandlerReturningZeroEndsTheProcessAtOnceWithStatusZero) {
  ctrlbrk(EndAtOnce);
  setcbrk(1);
  EXPECT_EXIT(
      {
        machine_.ctrl_break();
        ConsoleWrite("before\n");
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vistrel::platform

namespace vistrel::platform {
namespace {

// Interrupt signals from the terminal: the first is a DOS break, a second one while the first
// is still waiting for a DOS call ends the process. Run in child processes, which may take
// over SIGINT.
TEST(InterruptDeathTest, TheFirstInterruptIsABreakActedOnAtTheNextDosCall) {
  EXPECT_EXIT(
      {
        test::TestMachine m;
        host::Terminal::CatchInterrupts();
        g_handler_calls = 0;
        ctrlbrk(CountAndGoOn);
        setcbrk(1);
        std::raise(SIGINT);
        inportb(0x40);
        if (g_handler_calls != 0 || !m.machine().dos().break_pending()) std::_Exit(3);
        DosClose(-1);
        std::_Exit(g_handler_calls == 1 ? 42 : 4);
      },
      ::testing::ExitedWithCode(42), "");
}

TEST(InterruptDeathTest, ASecondInterruptWhileTheFirstIsPendingEndsTheProcess) {
  EXPECT_EXIT(
      {
        test::TestMachine m;
        host::Terminal::CatchInterrupts();
        std::raise(SIGINT);
        inportb(0x40);
        std::raise(SIGINT);
        inportb(0x40);
        std::_Exit(5);  // not reached
      },
      ::testing::ExitedWithCode(Machine::kInterruptedStatus), "vistrel: interrupted");
}

// Closing the window is a Ctrl-Break; closing it again before the program has made a DOS call
// ends the process, so a hold that makes none cannot keep the window open.
TEST(WindowCloseDeathTest, TheFirstCloseIsABreakAndASecondPendingOneEndsTheProcess) {
  EXPECT_EXIT(
      {
        test::TestMachine m;
        g_handler_calls = 0;
        ctrlbrk(CountAndGoOn);
        setcbrk(1);
        m.machine().window_closed();
        DosClose(-1);
        if (g_handler_calls != 1) std::_Exit(3);
        m.machine().window_closed();
        m.machine().window_closed();
        std::_Exit(5);  // not reached
      },
      ::testing::ExitedWithCode(Machine::kInterruptedStatus), "vistrel: interrupted");
}

}  // namespace
}  // namespace vistrel::platform
