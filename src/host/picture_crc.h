#pragma once
// The CRC-32 of each picture of a run (as Crc32 over its RGB24 bytes): from its colour registers
// and palette when it carries them (IndexedCrc), otherwise from the CRCs of its rows: a row
// that is the same as in the picture before keeps its CRC, so a picture where a little moved
// costs a compare of its rows, not a hash of all of them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/indexed_crc.h"
#include "host/picture.h"

namespace vistrel::host {

class PictureCrc {
 public:
  uint32_t operator()(const Picture& picture);

 private:
  void SetRowBytes(size_t row_bytes);

  IndexedCrc indexed_;
  Picture last_;
  // Each row's CRC register after its bytes, started from zero and not inverted.
  std::vector<uint32_t> rows_;
  // A register moved on over one row of zero bytes, byte by byte of the register.
  std::array<std::array<uint32_t, 256>, 4> over_row_{};
  size_t row_bytes_ = 0;
};

}  // namespace vistrel::host
