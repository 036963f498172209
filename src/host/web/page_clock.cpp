#include "host/web/page_clock.h"

#include "host/web/page_sleep.h"

namespace vistrel::host::web {

void PageClock::wait_until(uint64_t ns) {
  const uint64_t now = now_ns();
  PageSleep(ns > now ? ns - now : 0);
}

void PageClock::idle() {
  PageSleep(kIdleSleepNs);
}

}  // namespace vistrel::host::web
