#pragma once
// The page's wall time: every wait hands the page's thread back to the page for as long (the
// program runs on that thread).
#include "host/wall_clock.h"

namespace vistrel::host::web {

class PageClock : public WallClock {
 public:
  PageClock();
  uint64_t now_ns() const override;
  void wait_until(uint64_t ns) override;
  void idle() override;

 private:
  double start_ms_;
};

}  // namespace vistrel::host::web
