#pragma once
// A copy (and a repeated word) of the short lengths delta frames are made of, in a few moves that
// may overlap one another but never pass the n bytes (a general memcpy starts slowly on them).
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

// n bytes of the 8-byte pattern `eight`. The stores overlap at the end, so the pattern must look
// the same from every place a store starts: any n for one repeated byte, an even n for one
// repeated word. The pattern is built in registers: one built in memory would be read back
// before its byte stores had landed.
inline void RepeatPattern(uint8_t* to, uint64_t eight, uint32_t n) {
  if (n >= 16) {
    const uint64_t sixteen[2] = {eight, eight};
    for (uint32_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, sixteen, 16);
    std::memcpy(to + n - 16, sixteen, 16);
  } else if (n >= 8) {
    std::memcpy(to, &eight, 8);
    std::memcpy(to + n - 8, &eight, 8);
  } else if (n >= 4) {
    const uint32_t four = uint32_t(eight);
    std::memcpy(to, &four, 4);
    std::memcpy(to + n - 4, &four, 4);
  } else if (n >= 2) {
    const uint16_t two = uint16_t(eight);
    std::memcpy(to, &two, 2);
    std::memcpy(to + n - 2, &two, 2);
  } else if (n == 1) {
    *to = uint8_t(eight);
  }
}

// A repeated word (lo, then hi) over n bytes, n even.
inline void RepeatWord(uint8_t* to, uint8_t lo, uint8_t hi, uint32_t n) {
  RepeatPattern(to, uint64_t(uint16_t(lo | hi << 8)) * 0x0001000100010001u, n);
}

// n copies of one byte, for the short runs a general memset starts slowly on.
inline void ShortFill(uint8_t* to, uint8_t value, uint32_t n) {
  RepeatPattern(to, uint64_t(value) * 0x0101010101010101u, n);
}

}  // namespace vistrel
