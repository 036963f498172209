#include "movie/word_delta_row.h"

#include <algorithm>
#include <cstring>

#include "movie/short_copy.h"

namespace vistrel {

namespace {

// The longest packet: a skip, a count and 127 words.
constexpr uint32_t LONGEST_PACKET = 2 + 2 * 127;

// A repeated word over n bytes, n even: every store starts at an even place, so each one
// carries the same pattern.
void RepeatWord(uint8_t* to, uint8_t lo, uint8_t hi, uint32_t n) {
  uint8_t pattern[16];
  for (int i = 0; i < 16; i += 2) {
    pattern[i] = lo;
    pattern[i + 1] = hi;
  }
  ShortCopy(to, pattern, std::min<uint32_t>(n, 16));
  if (n > 16) {
    for (uint32_t i = 16; i + 16 < n; i += 16) std::memcpy(to + i, pattern, 16);
    std::memcpy(to + n - 16, pattern, 16);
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
