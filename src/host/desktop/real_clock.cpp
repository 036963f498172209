#include "host/desktop/real_clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace vistrel::host {

void RealClock::wait_until(uint64_t ns) {
  // One absolute sleep on the clock steady_clock reads. A signal ends it early (no restart), so
  // that a caller sleeping long can take in Ctrl-C at once; callers loop until their time.
  const auto wake = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        (start() + std::chrono::nanoseconds(ns)).time_since_epoch())
                        .count();
  timespec ts{};
  ts.tv_sec = time_t(wake / 1'000'000'000);
  ts.tv_nsec = long(wake % 1'000'000'000);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

void RealClock::idle() {
  std::this_thread::sleep_for(std::chrono::nanoseconds(kIdleSleepNs));
}

}  // namespace vistrel::host
