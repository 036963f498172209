#include "host/web/page_clock.h"

#include <emscripten.h>

#include "host/web/page_sleep.h"

namespace vistrel::host::web {

// A movie on the real clock reads the time tens of thousands of times a second (every access
// to the emulated display looks whether a retrace is due). The steady clock of the page's C++
// library reaches the page's monotonic clock through clock_gettime and a 64-bit result that
// the page's exception handling wraps in a call out to the page and back, several times the
// cost of the read itself; the page's clock read straight is the same clock, one call.
PageClock::PageClock() : start_ms_(emscripten_get_now()) {}

uint64_t PageClock::now_ns() const {
  const double ms = emscripten_get_now() - start_ms_;
  return ms > 0 ? uint64_t(ms * 1e6) : 0;
}

void PageClock::wait_until(uint64_t ns) {
  const uint64_t now = now_ns();
  PageSleep(ns > now ? ns - now : 0);
}

void PageClock::idle() {
  PageSleep(kIdleSleepNs);
}

}  // namespace vistrel::host::web
