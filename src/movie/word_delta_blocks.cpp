// The packet loop with whole 32-byte blocks: every packet is stored as two blocks or more from its
// start, copies and repeated words alike (one blended from the other), so that no branch depends
// on a packet's length or kind unless it is longer than two blocks or skips more than one. A delta
// frame's lengths are random, and the length-dependent stores mispredicted about every other
// packet. The blocks reach past a packet's end into bytes that the next packet's skip must keep:
// those are put back from a copy of the row taken before the first store, and whatever lies past
// the last packet taken is put back when the loop ends. So that the packets at a row's end are
// taken too, the blocks may reach up to two blocks past the space into the next bytes of the write
// window, which the copy holds as well; no store leaves the window, and no load reaches past the
// readable input.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "movie/word_delta_packets.h"

namespace vistrel {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr uint32_t BLOCK = 32;
// What every packet stores from its start, whatever its length.
constexpr uint32_t REACH = 2 * BLOCK;
// The row copy: the room of the widest screen, and more.
constexpr uint32_t KEPT = 2048;
// The bytes a packet may read from its start: its skip and count, then its words in whole blocks,
// up to the 256 bytes of the longest repeat (a repeat reads them too, and throws them away).
constexpr uint32_t READ_REACH = 2 + 8 * BLOCK;

// Bytes a packet of `length` stores from its start.
inline uint32_t Stored(uint32_t length) {
  return std::max(REACH, (length + BLOCK - 1) & ~(BLOCK - 1));
}

#define BLOCK_CODE __attribute__((target("avx2"), always_inline)) inline

// One block from `from` + at to `to` + at.
BLOCK_CODE void Keep(uint8_t* to, const uint8_t* from, uint32_t at) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at)));
}

// A block of the packet: its bytes, or its word repeated where `take_words` is all ones.
BLOCK_CODE void Put(uint8_t* to, const uint8_t* from, __m256i words, __m256i take_words) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_blendv_epi8(bytes, words, take_words));
}

#undef BLOCK_CODE

}  // namespace

__attribute__((target("avx2"))) void BlockPackets(PacketRun& run) {
  uint8_t* const row = run.d;
  const uint32_t space = std::min(run.space - run.used, KEPT - REACH);
  // The bytes the blocks may store into: the space and, where the window has them, two blocks on.
  const uint32_t reach = std::min(run.writable - run.used, space + REACH);
  if (reach >= REACH && run.s <= run.last_start) {
    uint8_t kept[KEPT];
    for (uint32_t k = 0; k < reach; k += BLOCK) Keep(kept, row, std::min(k, reach - BLOCK));
    // Plain locals: the stores into the row may not change them, as far as the compiler knows.
    const uint8_t* s = run.s;
    uint32_t left = run.left;
    uint32_t at = 0;  // bytes of the row taken so far
    // The end of the readable input, where the plain loop's last start leaves the longest packet.
    const uint8_t* const readable_end = run.last_start + LONGEST_PACKET;
    while (left != 0 && uint32_t(readable_end - s) >= READ_REACH) {
      const uint32_t skip = s[0];
      const uint32_t count = s[1];
      const uint32_t repeat = uint32_t(int32_t(int8_t(count)) >> 31);  // all ones for a repeat
      const uint32_t length = 2 * ((count ^ (repeat & 0xFF)) + (repeat & 1));
      // The next packet's place is the one chain the loop waits on: one move on the load's
      // flags, which the compiler would make a branch as random as the kinds.
      uint32_t advance = 2 + 2 * count;
      asm("cmpl $127, %[count]\n\tcmoval %[four], %[advance]"
          : [advance] "+r"(advance)
          : [count] "r"(count), [four] "r"(4u)
          : "cc");
      const uint32_t start = at + skip;
      if (start + length > space || start + Stored(length) > reach) break;
      // The skipped bytes, and whatever the packets before stored over them.
      Keep(row, kept, at);
      for (uint32_t k = BLOCK; k < skip; k += BLOCK) Keep(row, kept, at + k);
      uint16_t word;
      std::memcpy(&word, s + 2, 2);
      const __m256i words = _mm256_set1_epi16(short(word));
      const __m256i take_words = _mm256_set1_epi32(int(repeat));
      const uint8_t* from = s + 2;
      uint8_t* to = row + start;
      Put(to, from, words, take_words);
      Put(to + BLOCK, from + BLOCK, words, take_words);
      for (uint32_t k = REACH; k < length; k += BLOCK) Put(to + k, from + k, words, take_words);
      at = start + length;
      s += advance;
      left--;
    }
    // What the last packet's blocks stored past its end.
    std::memcpy(row + at, kept + at, std::min(REACH, reach - at));
    run.s = s;
    run.left = left;
    run.d = row + at;
    run.used += at;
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
