#include "movie/frame_clock.h"

#include <cmath>

#include "input/timer.h"

namespace vistrel {

namespace {
// The delay that scheduled next_frame_time: how far ahead a due time may plausibly lie.
uint32_t scheduled_delay = 0;
}  // namespace

uint32_t Frame_Delay_Clocks(uint32_t delay, uint32_t unit, float speed) {
  const double clocks = std::round(double(delay) * double(unit) * double(speed));
  if (!(clocks > 0.0)) return 0;  // NaN, zero or negative
  if (clocks >= double(FRAME_DELAY_MAX)) return FRAME_DELAY_MAX;
  return uint32_t(clocks);
}

void Wait_Frame_Time(uint32_t delay, bool at_once) {
  uint32_t now = Get_Timer();
  if (!at_once) {
    const uint32_t reach = scheduled_delay + FRAME_WAIT_SLACK > FRAME_WAIT_WINDOW
                               ? scheduled_delay + FRAME_WAIT_SLACK
                               : FRAME_WAIT_WINDOW;
    // Wait while the due time still lies ahead. Measuring the distance modulo 2^32 instead of
    // comparing the stamps keeps a timer that wraps during the wait from holding the frame for
    // a whole turn of the clock.
    while (next_frame_time - now != 0 && next_frame_time - now < reach) now = Get_Timer();
  }
  if (delay > FRAME_DELAY_MAX) delay = FRAME_DELAY_MAX;
  scheduled_delay = delay;
  next_frame_time = now + delay;
}

void ResetFrameClock() {
  next_frame_time = 0;
  scheduled_delay = 0;
}

}  // namespace vistrel
