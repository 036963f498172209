// The packet loop with whole 32-byte blocks: every packet is stored as two blocks or more from its
// start, copies and repeated words alike (one blended from the other), so that no branch depends
// on a packet's length or kind unless it is longer than two blocks. A delta frame's lengths are
// random, and the length-dependent stores mispredicted about every other packet. The two blocks
// reach past a packet's end into bytes that the next packet's skip must keep: there they take the
// row's own bytes, from a copy of the row taken before the first store, so nothing is put back
// afterwards. So that the packets at a row's end are taken too, the blocks may reach up to two
// blocks past the space into the next bytes of the write window, which the copy holds as well;
// no store leaves the window, and no load reaches past the readable input.
//
// The one chain the loop waits on is the place of each packet's count: it is read from the place
// a copy would put it and from the place a repeat would, before the kind is known, and one of the
// two is kept; so each packet waits for one load, not for a load and the sums after it.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "movie/word_delta_packets.h"

namespace vistrel {

#if defined(__x86_64__)

namespace {

constexpr uint32_t BLOCK = 32;
// What every packet stores from its start, whatever its length.
constexpr uint32_t REACH = 2 * BLOCK;
// The row copy: the room of the widest screen, and more.
constexpr uint32_t KEPT = 2048;
// The bytes read from a packet's start: the next count is looked for past the longest copy (a
// count of 255 read as a copy), which the loop throws away when the packet is a repeat.
constexpr uint32_t READ_REACH = 4 + 2 * 255;

struct Tables {
  // Bytes written by a packet, by its count byte.
  uint16_t length[256];
  // The same, held to the two blocks: a block's byte k is the packet's own while k is below it.
  uint8_t shown[256];
  // Each byte's place in the two blocks.
  uint8_t index[REACH];
  constexpr Tables() : length(), shown(), index() {
    for (int c = 0; c < 256; ++c) {
      length[c] = uint16_t(c < 128 ? 2 * c : 2 * (256 - c));
      shown[c] = uint8_t(std::min<int>(length[c], REACH));
    }
    for (uint32_t k = 0; k < REACH; ++k) index[k] = uint8_t(k);
  }
};
constexpr Tables kTables;

#define BLOCK_CODE __attribute__((target("avx2"), always_inline)) inline

BLOCK_CODE __m256i Load(const uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

BLOCK_CODE void Store(uint8_t* at, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// The bytes of `b` where `mask` has the top bit set, else those of `a`. Written out, since the
// compiler would otherwise compare each mask with zero again first.
BLOCK_CODE __m256i Select(__m256i a, __m256i b, __m256i mask) {
  __m256i r;
  asm("vpblendvb %3, %2, %1, %0" : "=x"(r) : "x"(a), "x"(b), "x"(mask));
  return r;
}

#undef BLOCK_CODE

}  // namespace

__attribute__((target("avx2"))) void BlockPackets(PacketRun& run) {
  uint8_t* const row = run.d;
  const uint32_t space = std::min(run.space - run.used, KEPT - REACH);
  // The bytes the blocks may store into: the space and, where the window has them, two blocks on.
  const uint32_t reach = std::min(run.writable - run.used, space + REACH);
  // The end of the readable input, where the plain loop's last start leaves the longest packet,
  // and the last place this loop may start a packet.
  const uint8_t* const readable_end = run.last_start + LONGEST_PACKET;
  if (reach >= REACH && run.s <= run.last_start && run.left != 0 &&
      uint32_t(readable_end - run.s) >= READ_REACH) {
    const uint8_t* const last = readable_end - READ_REACH;
    uint8_t kept[KEPT];
    for (uint32_t k = 0; k < reach; k += BLOCK) {
      const uint32_t b = std::min(k, reach - BLOCK);
      Store(kept + b, Load(row + b));
    }
    // Plain locals: the stores into the row may not change them, as far as the compiler knows.
    const uint8_t* s = run.s;
    uint32_t left = run.left;
    // Places in the row copy: where the next packet's skip starts, the last place a packet's
    // blocks may start, the end of the space.
    const uint8_t* at = kept;
    const uint8_t* const start_limit = kept + (reach - REACH);
    const uint8_t* const space_end = kept + space;
    const __m256i first_block = Load(kTables.index);
    const __m256i second_block = Load(kTables.index + BLOCK);
    uint64_t count = s[1];
    do {
      const uint8_t* const start = at + s[0];
      const uint32_t length = kTables.length[count];
      const uint8_t* const end = start + length;
      // The next packet and its count, for both kinds; a flag move keeps the one that holds.
      const uint8_t* next;
      uint64_t next_count;
      asm("movzbl 3(%[s],%[c],2), %k[nc]\n\t"
          "lea 2(%[s],%[c],2), %[ns]\n\t"
          "cmpl $127, %k[c]\n\t"
          "cmova %[after_repeat], %[ns]\n\t"
          "cmova %[count_after_repeat], %[nc]"
          : [ns] "=&r"(next), [nc] "=&r"(next_count)
          : [s] "r"(s), [c] "r"(count), [after_repeat] "r"(s + 4),
            [count_after_repeat] "r"(uint64_t(s[5]))
          : "cc");
      if (end > space_end || start > start_limit) break;
      const __m256i words = _mm256_set1_epi16(short(s[2] | s[3] << 8));
      // The count's top bit is set for a repeat: each block takes the word where it is.
      const __m256i take_words = _mm256_set1_epi8(char(s[1]));
      const __m256i own = _mm256_set1_epi8(char(kTables.shown[count]));
      const uint8_t* const from = s + 2;
      uint8_t* const to = row + (start - kept);
      Store(to, Select(Load(start), Select(Load(from), words, take_words),
                       _mm256_cmpgt_epi8(own, first_block)));
      Store(to + BLOCK, Select(Load(start + BLOCK), Select(Load(from + BLOCK), words, take_words),
                               _mm256_cmpgt_epi8(own, second_block)));
      // A longer packet: whole blocks on to its end, the last one ending there.
      for (uint32_t k = REACH; k < length; k += BLOCK) {
        const uint32_t b = std::min(k, length - BLOCK);
        Store(to + b, Select(Load(from + b), words, take_words));
      }
      at = end;
      s = next;
      count = next_count;
    } while (--left != 0 && s <= last);
    const uint32_t taken = uint32_t(at - kept);
    run.s = s;
    run.left = left;
    run.d = row + taken;
    run.used += taken;
  }
  // The packets near the end of the space or of the input, stored exactly.
  PlainPackets(run);
}

#else
// No such stores here (HasBlockPacketStores() is false): the plain loop, should it be asked.
void BlockPackets(PacketRun& run) {
  PlainPackets(run);
}
#endif

}  // namespace vistrel
