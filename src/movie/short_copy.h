#pragma once
// A copy of the short lengths delta frames are made of, in a few moves that may overlap one
// another but never pass the n bytes (a general memcpy starts slowly on them).
#include <cstdint>
#include <cstring>

namespace vistrel {

// The first and the last word of n bytes (n from one to two words): all of them.
template <typename Word>
inline void CopyEnds(uint8_t* to, const uint8_t* from, uint32_t n) {
  Word first, last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + n - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + n - sizeof last, &last, sizeof last);
}

inline void ShortCopy(uint8_t* to, const uint8_t* from, uint32_t n) {
  if (n >= 16) {
    uint32_t i = 0;
    for (; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    CopyEnds<uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyEnds<uint32_t>(to, from, n);
  } else if (n >= 2) {
    CopyEnds<uint16_t>(to, from, n);
  } else if (n == 1) {
    *to = *from;
  }
}

}  // namespace vistrel
