#pragma once
// The frames of a movie are often one picture under other indices (a cycled palette), or nearly
// so. Which strings LZW finds does not depend on which index is which, so the places where a
// frame's dictionary was best cleared serve the next frame of the same size as well, and the
// look ahead that found them need not run again. It runs again when a frame codes clearly worse
// than the one its plan came from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/export/gif_lzw.h"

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
    size_t bytes = 0;  // what the frame it came from, or the last that followed it, coded to
  };
  std::vector<Plan> plans_;  // the newest last
};

}  // namespace vistrel::host
