#pragma once
// Emulated time: it moves only when the program waits or touches the hardware, so the same run
// gives the same timeline every time and a long hold takes no real time.
#include "host/clock.h"

namespace vistrel::host {

class VirtualClock : public Clock {
 public:
  // A poll that found nothing moves time on by this much, small enough that no event
  // (a retrace pulse, a scripted key) is stepped over unseen.
  static constexpr uint64_t kIdleStepNs = 10'000;

  bool is_virtual() const override { return true; }
  uint64_t now_ns() const override { return now_; }
  void charge(uint64_t ns) override { now_ += ns; }
  void wait_until(uint64_t ns) override {
    if (ns > now_) now_ = ns;
  }
  void idle() override { now_ += kIdleStepNs; }

 private:
  uint64_t now_ = 0;
};

}  // namespace vistrel::host
