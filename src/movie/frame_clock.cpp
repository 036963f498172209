#include "movie/frame_clock.h"

#include <cmath>

#include "input/timer.h"
#include "platform/block_poll.h"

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
  // A due time of 0 is the one a mode set leaves: the frame after it comes at once, wherever
  // the timer stands (a clear read as a time would hold a frame shortly before the timer wraps
  // until it has wrapped).
  if (next_frame_time == 0) at_once = true;
  if (!at_once) {
    const uint32_t reach = scheduled_delay + FRAME_WAIT_SLACK > FRAME_WAIT_WINDOW
                               ? scheduled_delay + FRAME_WAIT_SLACK
                               : FRAME_WAIT_WINDOW;
    // Wait while the due time still lies ahead. Measuring the distance modulo 2^32 instead of
    // comparing the stamps keeps a timer that wraps during the wait from holding the frame for
    // a whole turn of the clock.
    now = platform::ReadTimeUntil(now, Get_Timer, [reach](uint32_t t) -> uint32_t {
      const uint32_t ahead = next_frame_time - t;
      return ahead < reach ? ahead : 0;
    });
  }
  if (delay > FRAME_DELAY_MAX) delay = FRAME_DELAY_MAX;
  scheduled_delay = delay;
  next_frame_time = now + delay;
  // A due time that falls exactly on 0 is kept one clock later, so it is not taken as cleared.
  if (next_frame_time == 0) next_frame_time = 1;
}

void ResetFrameClock() {
  next_frame_time = 0;
  scheduled_delay = 0;
}

}  // namespace vistrel
