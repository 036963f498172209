/*
 * Runs Hold_Seconds on an emulated machine and checks both the command it returns and the emulated
 * milliseconds it takes. A test either pushes keys itself or uses a derived fixture, which passes
 * timed events through the base constructor because the machine takes its options when it is
 * built. Lower bounds are exact, while upper ones add one 100 ms step where an event may fall
 * between polls, plus slack. The last test reads Get_Timer against the same kind of machine.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "control/play_params.h"
#include "control/program_state.h"
#include "host/options.h"
#include "input/control_keys.h"
#include "input/timer.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

// BIOS key words: scan code in the high byte, ASCII in the low one, so kX ends in 0x78, 'x'.
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kX = 0x2D78, kPlus = 0x0D2B;

host::ScriptedEvent KeyAt(double seconds, uint16_t code) {
  return {seconds, host::ScriptedKind::Key, code};
}
// Button 0 is the left one; any other value gives the right.
host::ScriptedEvent ButtonAt(double seconds, int button) {
  return {seconds, button == 0 ? host::ScriptedKind::MouseLeft : host::ScriptedKind::MouseRight, 0};
}
host::Options Scripted(std::vector<host::ScriptedEvent> events) {
  host::Options options;
  options.keys = std::move(events);
  return options;
}

class HoldSeconds : public ::testing::Test {
 protected:
  explicit HoldSeconds(host::Options options = {}) : machine(std::move(options)) {
    ResetControlKeys();
    ResetProgramState();
  }
  // Runs a hold and returns its result; `elapsed_ms` gets the emulated time it took.
  int Hold(float seconds, double& elapsed_ms) {
    double start = machine.now_ms();
    int result = Hold_Seconds(seconds);
    elapsed_ms = machine.now_ms() - start;
    return result;
  }
  test::TestMachine machine;
};

// Emulated time a hold may take beyond its 100 ms steps: the bus cost of its polls.
constexpr double kSlackMs = 20;

TEST_F(HoldSeconds, RunsItsWholeStepsWhenNoCommandComes) {
  struct {
    float seconds;
    double ms;
  } const cases[] = {{0.05f, 0},  {0.0f, 0},    {-3.0f, 0},      {0.1f, 100},
                     {0.7f, 700}, {5.0f, 5000}, {999.0f, 999000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    double elapsed = 0;
    EXPECT_EQ(Hold(c.seconds, elapsed), 0);
    EXPECT_GE(elapsed, c.ms);
    // Slack grows with the length: 5 s may take up to 5000 + 20 * 6 = 5120 ms, a zero hold 20 ms.
    EXPECT_LE(elapsed, c.ms + kSlackMs * (1 + c.ms / 1000));
  }
}

// Enter would end a longer hold, so finding it still queued shows that no poll took it.
TEST_F(HoldSeconds, TooShortForOneStepDoesNotLookAtTheKeys) {
  machine.push_key(kEnter);
  EXPECT_EQ(Hold_Seconds(0.05f), 0);
  EXPECT_EQ(PeekKey(), kEnter);
}

class HoldWithEnterAt2s : public HoldSeconds {
 protected:
  HoldWithEnterAt2s() : HoldSeconds(Scripted({KeyAt(2.0, kEnter)})) {}
};

TEST_F(HoldWithEnterAt2s, ControlKeyEndsTheHoldWithinOneStep) {
  double elapsed = 0;
  EXPECT_EQ(Hold(5.0f, elapsed), RC_NEXT);
  EXPECT_GE(elapsed, 2000);
  // A key that arrives just after a poll waits for the next, up to 100 ms later.
  EXPECT_LE(elapsed, 2100 + kSlackMs * 3);
}

class HoldWithOtherKeysThenEsc : public HoldSeconds {
 protected:
  HoldWithOtherKeysThenEsc()
      : HoldSeconds(Scripted({KeyAt(1.0, kX), KeyAt(1.5, kPlus), KeyAt(60.0, kEsc)})) {}
};

TEST_F(HoldWithOtherKeysThenEsc, UntilKeyDropsOtherKeysAndEndsOnAControlKey) {
  double elapsed = 0;
  EXPECT_EQ(Hold(HOLD_UNTIL_KEY, elapsed), RC_QUIT);
  EXPECT_GE(elapsed, 60000);
  EXPECT_LE(elapsed, 60100 + kSlackMs * 61);
  EXPECT_EQ(abortFlag, 1);
  EXPECT_EQ(PeekKey(), 0) << "x and + were thrown away";
}

class HoldWithClicks : public HoldSeconds {
 protected:
  HoldWithClicks() : HoldSeconds(Scripted({ButtonAt(0.35, 0), ButtonAt(3.0, 1)})) {}
};

TEST_F(HoldWithClicks, MouseButtonsEndTheHold) {
  double elapsed = 0;
  EXPECT_EQ(Hold(10.0f, elapsed), RC_PREVIOUS);
  EXPECT_EQ(rewindFlag, 1);
  EXPECT_GE(elapsed, 350);
  // The click at 350 ms is noticed when the fourth step ends, at 400 ms.
  EXPECT_LE(elapsed, 400 + kSlackMs);
  EXPECT_EQ(Hold(HOLD_UNTIL_KEY, elapsed), RC_NEXT);
  // Event times count from the machine's start, not the hold's, so the second click is checked
  // against now_ms().
  EXPECT_GE(machine.now_ms(), 3000);
  EXPECT_LE(machine.now_ms(), 3100 + kSlackMs * 4);
}

TEST_F(HoldSeconds, LatchedCommandEndsTheHoldAtItsFirstStep) {
  machine.push_key(kEsc);
  // Latching leaves the command pending; the hold must return it and clear pending_command.
  ASSERT_EQ(Get_Runtime_Command(GRC_LATCH), RC_QUIT);
  double elapsed = 0;
  EXPECT_EQ(Hold(5.0f, elapsed), RC_QUIT);
  EXPECT_GE(elapsed, 100);
  EXPECT_LE(elapsed, 100 + kSlackMs);
  EXPECT_EQ(pending_command, RC_NONE);
}

TEST(GetTimerOnTheMachine, CountsPitClocksWithoutGoingBack) {
  test::TestMachine machine;
  uint32_t start = Get_Timer();
  platform::delay(1000);
  uint32_t after_second = Get_Timer();
  // The tolerance is about 5 ms, at roughly 1193 clocks per millisecond.
  EXPECT_NEAR(double(after_second - start), double(PIT_CLOCKS_PER_SECOND), 1193 * 5);
  // Many reads across several tick boundaries never step back.
  uint32_t previous = Get_Timer();
  for (int i = 0; i < 2000; ++i) {
    platform::delay(1);
    uint32_t now = Get_Timer();
    // Unsigned subtraction survives a counter wrap, while one clock backwards would give
    // 0xFFFFFFFF and fail.
    ASSERT_LT(now - previous, 0x80000000u) << "time stamp went back at read " << i;
    previous = now;
  }
}

}  // namespace
}  // namespace vistrel
