#pragma once
// Wall time from the steady clock since the clock was made: what each flavour's real clock
// reads. How it waits is the flavour's (a sleep on the desktop, the page's turn in a page);
// polls that find nothing wait briefly so that a program spinning on the timer or the keyboard
// costs little CPU.
#include <chrono>

#include "host/clock.h"

namespace vistrel::host {

class WallClock : public Clock {
 public:
  // How long a poll that found nothing waits.
  static constexpr uint64_t kIdleSleepNs = 200'000;

  WallClock() : start_(std::chrono::steady_clock::now()) {}
  bool is_virtual() const override { return false; }
  uint64_t now_ns() const override;
  void charge(uint64_t) override {}

 protected:
  std::chrono::steady_clock::time_point start() const { return start_; }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vistrel::host
