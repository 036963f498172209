#include "host/desktop/real_clock.h"

#include <time.h>

#include <thread>

#if defined(__EMSCRIPTEN__)
#include "host/web/page_sleep.h"
#endif

namespace vistrel::host {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

uint64_t RealClock::now_ns() const {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count());
}

void RealClock::wait_until(uint64_t ns) {
#if defined(__EMSCRIPTEN__)
  // In a page the program runs on the page's own thread: a wait hands it back to the page.
  const uint64_t now = now_ns();
  web::PageSleep(ns > now ? ns - now : 0);
#else
  // One absolute sleep on the clock steady_clock reads. A signal ends it early (no restart), so
  // that a caller sleeping long can take in Ctrl-C at once; callers loop until their time.
  const auto wake = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        (start_ + std::chrono::nanoseconds(ns)).time_since_epoch())
                        .count();
  timespec ts{};
  ts.tv_sec = time_t(wake / 1'000'000'000);
  ts.tv_nsec = long(wake % 1'000'000'000);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
#endif
}

void RealClock::idle() {
#if defined(__EMSCRIPTEN__)
  web::PageSleep(kIdleSleepNs);
#else
  std::this_thread::sleep_for(std::chrono::nanoseconds(kIdleSleepNs));
#endif
}

}  // namespace vistrel::host
