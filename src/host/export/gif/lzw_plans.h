#pragma once
// The frames of a movie are often one picture under other indices (a cycled palette), or nearly
// so. Which strings LZW finds does not depend on which index is which, so the places where a
// frame's dictionary was best cleared serve the next frame of the same size as well, and the
// search that found them need not run again. It runs again when a frame codes clearly longer than
// the last one did with the same plan.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/export/gif/gif_lzw.h"

namespace vistrel::host {

class LzwPlans {
 public:
  // As LzwEncode, `other` included.
  std::vector<uint8_t> encode(const uint8_t* indices, size_t count, int min_code_size,
                              const uint8_t* other = nullptr);

 private:
  struct Plan {
    size_t count = 0;
    int code_size = 0;
    LzwClears clears;
    size_t bytes = 0;       // what the last frame coded with it came to
    bool searched = false;  // false: no clears, kept while frames code short anyway
  };
  std::vector<Plan> plans_;  // the oldest first
};

}  // namespace vistrel::host
