#pragma once
// The desktop's wall time: waits sleep the process.
#include "host/wall_clock.h"

namespace vistrel::host {

class RealClock : public WallClock {
 public:
  void wait_until(uint64_t ns) override;
  void idle() override;
};

}  // namespace vistrel::host
