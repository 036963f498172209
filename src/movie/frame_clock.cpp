#include "movie/frame_clock.h"

#include "input/timer.h"
#include "platform/block_poll.h"

namespace vistrel {

void Wait_Frame_Time(uint32_t delay, uint32_t unit) {
  uint32_t now = Get_Timer();
  if (next_frame_time - now < FRAME_WAIT_WINDOW) {
    // Wait while the due time still lies ahead. Measuring the distance modulo 2^32 instead of
    // comparing the stamps keeps a timer that wraps during the wait from holding the frame for
    // a whole turn of the clock.
    now = platform::ReadTimeUntil(now, Get_Timer, [](uint32_t t) -> uint32_t {
      uint32_t ahead = next_frame_time - t;
      return ahead < FRAME_WAIT_WINDOW ? ahead : 0;
    });
  }
  next_frame_time = now + delay * unit;
}

void ResetFrameClock() {
  next_frame_time = 0;
}

}  // namespace vistrel
