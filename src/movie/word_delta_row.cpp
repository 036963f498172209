#include "movie/word_delta_row.h"

#include <algorithm>
#include <cstring>

#include "movie/short_copy.h"

namespace vistrel {

namespace {

// The longest packet: a skip, a count and 127 words.
constexpr uint32_t LONGEST_PACKET = 2 + 2 * 127;

// A repeated word over n bytes, n even: every store starts at an even place, so each one
// carries the same pattern. The pattern is built in a register: one built in memory would be
// read back before its byte stores had landed.
void RepeatWord(uint8_t* to, uint8_t lo, uint8_t hi, uint32_t n) {
  const uint64_t eight = uint64_t(uint16_t(lo | hi << 8)) * 0x0001000100010001u;
  if (n >= 8) {
    for (uint32_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, &eight, 8);
    std::memcpy(to + n - 8, &eight, 8);
  } else if (n >= 4) {
    const uint32_t four = uint32_t(eight);
    std::memcpy(to, &four, 4);
    std::memcpy(to + n - 4, &four, 4);
  } else if (n == 2) {
    const uint16_t two = uint16_t(eight);
    std::memcpy(to, &two, 2);
  }
}

}  // namespace

uint32_t WordDeltaPackets(InputCursor& in, WriteCursor& out, uint32_t packets) {
  if (out.drop != 0 || out.pos == nullptr) return 0;
  const uint32_t readable = std::min<uint32_t>(in.left, uint32_t(in.window_end - in.p));
  if (readable < LONGEST_PACKET) return 0;
  // Any packet that starts at or before `last_start` lies whole in the readable piece.
  const uint8_t* s = in.p;
  const uint8_t* const last_start = in.p + (readable - LONGEST_PACKET);
  uint8_t* d = out.pos;
  const uint32_t space = std::min(out.room, out.window_left);
  uint32_t used = 0;
  uint32_t done = 0;
  while (done < packets && s <= last_start) {
    const uint32_t skip = s[0];
    const int8_t n = int8_t(s[1]);
    const uint32_t length = n >= 0 ? 2u * uint32_t(n) : 2u * uint32_t(-n);
    if (length > space - used || skip > space - used - length) break;
    d += skip;
    if (n >= 0) {
      ShortCopy(d, s + 2, length);
      s += 2 + length;
    } else {
      RepeatWord(d, s[2], s[3], length);
      s += 4;
    }
    d += length;
    used += skip + length;
    done++;
  }
  in.left -= uint32_t(s - in.p);
  in.p = s;
  out.pos = d;
  out.room -= used;
  out.window_left -= used;
  return done;
}

}  // namespace vistrel
