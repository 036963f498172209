/*
 * Counts nanoseconds from its own construction on the steady clock, so changing the system time
 * moves neither the readings nor the waits.
 */
#include "host/real_clock.h"

#include <thread>

namespace vistrel::host {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

uint64_t RealClock::now_ns() const {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count());
}

void RealClock::wait_until(uint64_t ns) {
  // A time already past does not block, so a late caller goes straight on.
  std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(ns));
}

void RealClock::idle() {
  std::this_thread::sleep_for(std::chrono::nanoseconds(kIdleSleepNs));
}

}  // namespace vistrel::host
