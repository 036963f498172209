// The frame clock in emulated time: frames wait for their due time, and the next is scheduled
// from the moment the wait ended, so a late frame is shown at once and none is skipped.
#include "movie/frame_clock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vistrel
