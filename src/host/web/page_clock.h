#pragma once
// The page's wall time: every wait hands the page's thread back to the page for as long (the
// program runs on that thread).
#include "host/wall_clock.h"

namespace vistrel::host::web {

class PageClock : public WallClock {
 public:
  void wait_until(uint64_t ns) override;
  void idle() override;
};

}  // namespace vistrel::host::web
