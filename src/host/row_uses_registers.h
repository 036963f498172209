#pragma once
// Whether a row of colour registers needs drawing again after a palette change: both the
// display's kept picture and the page's canvas copy ask it of each row when some colours
// changed.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vistrel::host {

// True when some of the `count` registers of `row` is one marked in `registers`.
inline bool RowUsesAny(const uint8_t* row, size_t count, const std::array<bool, 256>& registers) {
  for (size_t i = 0; i < count; ++i) {
    if (registers[row[i]]) return true;
  }
  return false;
}

}  // namespace vistrel::host
