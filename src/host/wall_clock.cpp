/*
 * Gives the nanoseconds since the clock was made, from a clock that never steps back.
 */
#include "host/wall_clock.h"

namespace vistrel::host {

uint64_t WallClock::now_ns() const {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count());
}

}  // namespace vistrel::host
