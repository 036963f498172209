#pragma once
// Wall time from the steady clock. Polls that find nothing sleep briefly so that a program
// spinning on the timer or the keyboard costs little CPU.
#include <chrono>

#include "host/clock.h"

namespace vistrel::host {

class RealClock : public Clock {
 public:
  static constexpr uint64_t kIdleSleepNs = 200'000;

  RealClock();
  bool is_virtual() const override { return false; }
  uint64_t now_ns() const override;
  void charge(uint64_t) override {}
  void wait_until(uint64_t ns) override;
  void idle() override;

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vistrel::host
