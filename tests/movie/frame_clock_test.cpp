// The frame clock in emulated time: frames wait for their due time, and the next is scheduled
// from the moment the wait ended, so a late frame is shown at once and none is skipped.
#include "movie/frame_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "input/timer.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

// Clocks a frame may come after its due time: the reads of the timer in the wait loop.
constexpr uint32_t SLACK = 400;

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameClock();
    // Start from a frame that was just shown: its wait is over when this returns.
    Wait_Frame_Time(0);
  }
  test::TestMachine machine_;
};

TEST_F(FrameClockTest, WaitsTheDelayInItsUnit) {
  struct Case {
    uint32_t delay, unit;
  };
  const Case cases[] = {
      {5, FLI_DELAY_UNIT}, {1, FLI_DELAY_UNIT}, {40, FLC_DELAY_UNIT}, {70, VSL_DELAY_UNIT}};
  for (const Case& c : cases) {
    // This frame is due at once; the next in delay x unit.
    Wait_Frame_Time(Frame_Delay_Clocks(c.delay, c.unit, 1.0f));
    const uint32_t start = Get_Timer();
    Wait_Frame_Time(0);
    const uint32_t waited = Get_Timer() - start;
    EXPECT_GE(waited + SLACK, c.delay * c.unit) << c.delay << " x " << c.unit;
    EXPECT_LE(waited, c.delay * c.unit + SLACK) << c.delay << " x " << c.unit;
  }
}

TEST_F(FrameClockTest, LateFrameComesAtOnceAndTheNextIsTimedFromIt) {
  Wait_Frame_Time(5 * FLI_DELAY_UNIT);
  platform::delay(300);  // the frame's drawing (or a hold) took far longer than its delay
  uint32_t start = Get_Timer();
  Wait_Frame_Time(5 * FLI_DELAY_UNIT);
  EXPECT_LE(Get_Timer() - start, SLACK);  // no wait
  start = Get_Timer();
  Wait_Frame_Time(5 * FLI_DELAY_UNIT);
  const uint32_t waited = Get_Timer() - start;
  EXPECT_GE(waited + SLACK, 5 * FLI_DELAY_UNIT);  // a whole delay after the late frame
  EXPECT_LE(waited, 5 * FLI_DELAY_UNIT + SLACK);
}

TEST_F(FrameClockTest, SpeedZeroNeverWaits) {
  const uint32_t start = Get_Timer();
  for (int i = 0; i < 50; i++) Wait_Frame_Time(0);
  EXPECT_LE(Get_Timer() - start, 50 * SLACK);
}

// A due time too far ahead (a timer that jumped back, at midnight or its hourly wrap) is not
// waited for.
TEST_F(FrameClockTest, DueTimeFarAheadIsNotWaitedFor) {
  const uint32_t start = Get_Timer();
  next_frame_time = start + FRAME_WAIT_WINDOW + 1000;
  Wait_Frame_Time(5 * FLI_DELAY_UNIT);
  EXPECT_LE(Get_Timer() - start, SLACK);
  // Just inside the window it is.
  const uint32_t near = Get_Timer();
  next_frame_time = near + FRAME_WAIT_WINDOW - 1000;
  Wait_Frame_Time(0);
  EXPECT_GE(Get_Timer() - near + SLACK, FRAME_WAIT_WINDOW - 1000);
}

// A mode set clears the due time: the first frame after it comes at once wherever the timer
// stands, also in the last seconds before the tick count's low word wraps (hourly).
TEST_F(FrameClockTest, FrameAfterAModeSetComesAtOnce) {
  for (uint32_t ticks : {0u, 1000u, 0xFFFFu - 36u, 0xFFFFu - 1u, 0xFFFFu}) {
    SCOPED_TRACE(ticks);
    machine_.machine().timer().set_ticks_since_midnight(ticks);
    next_frame_time = 0;
    const uint32_t start = Get_Timer();
    Wait_Frame_Time(5 * FLI_DELAY_UNIT);
    EXPECT_LE(Get_Timer() - start, SLACK);
    // The frame after it keeps its time.
    Wait_Frame_Time(0);
    EXPECT_GE(Get_Timer() - start + SLACK, 5 * FLI_DELAY_UNIT);
    EXPECT_LE(Get_Timer() - start, 5 * FLI_DELAY_UNIT + 2 * SLACK);
  }
}

// A due time beyond the fixed window but within the delay that scheduled it (plus a tick) is
// waited for: long frame delays and slow speed factors play slowly.
TEST_F(FrameClockTest, LongDelayIsWaitedFor) {
  for (uint32_t ms : {2500u, 3000u, 60000u}) {
    SCOPED_TRACE(ms);
    const uint32_t delay = Frame_Delay_Clocks(ms, FLC_DELAY_UNIT, 1.0f);
    Wait_Frame_Time(delay);
    const uint32_t start = Get_Timer();
    Wait_Frame_Time(0);
    EXPECT_GE(Get_Timer() - start + SLACK, delay);
    EXPECT_LE(Get_Timer() - start, delay + SLACK);
  }
}

// Delays in timer clocks, rounded only once, after the factor.
TEST(FrameDelayClocks, SpeedFactorIsExact) {
  struct Case {
    uint32_t delay, unit;
    float speed;
    uint32_t clocks;
  };
  const Case cases[] = {
      {5, FLI_DELAY_UNIT, 0.5f, 42613},      // S2: exactly half of 85,225 clocks
      {1, FLI_DELAY_UNIT, 0.5f, 8523},       // not 0: still paced
      {1, FLI_DELAY_UNIT, 1.5f, 25568},      // the - key changes a delay of 1
      {700, FLC_DELAY_UNIT, 4.0f, 3340400},  // S0.25
      {0, FLC_DELAY_UNIT, 4.0f, 0},          // speed 0 in the header
      {100, FLC_DELAY_UNIT, 0.0f, 0},        // S0: as fast as it goes
      {0xFFFFFFFF, FLC_DELAY_UNIT, 20.0f, FRAME_DELAY_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frame_Delay_Clocks(c.delay, c.unit, c.speed), c.clocks)
        << c.delay << " x " << c.unit << " x " << c.speed;
  }
  EXPECT_EQ(Frame_Delay_Clocks(5, FLI_DELAY_UNIT, std::numeric_limits<float>::quiet_NaN()), 0u);
}

}  // namespace
}  // namespace vistrel
