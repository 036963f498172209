// The packet loop with whole 32-byte blocks: every packet is stored as two blocks or more from its
// start, copies and repeated words alike (one chosen from the other by a mask of its count), so
// that no branch depends on a packet's length or kind unless it is longer than two blocks. A delta
// frame's lengths are random, and the length-dependent stores mispredicted about every other
// packet. The two blocks reach past a packet's end into bytes that the next packet's skip must
// keep: each packet first puts its skip back from a copy of the row taken before the first store
// (most skips are empty, so one 16-byte store does for nearly all), and what the last packet
// stored past its end is put back when the loop ends. So that the packets at a row's end are
// taken too, the blocks may reach up to two blocks past the space into the next bytes of the write
// window, which the copy holds as well; no store leaves the window, and no load reaches past the
// readable input.
//
// The one chain the loop waits on is the place of each packet's count: it is read from the place
// a copy would put it and from the place a repeat would, before the kind is known, and one of the
// two is kept; so each packet waits for one load, not for a load and the sums after it.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "movie/word_delta_packets.h"

// The written-out loop's loads and stores are not seen by AddressSanitizer; it is told instead of
// the whole input and row it may touch, which the loop's own bounds keep it inside.
#if defined(__SANITIZE_ADDRESS__)
#define TELL_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELL_SANITIZER 1
#endif
#endif
#if defined(TELL_SANITIZER)
extern "C" void __asan_loadN(const void* at, std::size_t size);
extern "C" void __asan_storeN(void* at, std::size_t size);
#endif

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

struct alignas(BLOCK) Tables {
  // Bytes written by a packet, by its count byte.
  uint16_t length[256];
  // Shuffles of a packet's first four bytes (skip, count, word) repeated in each lane: to its
  // word over and over, and to its count in every byte.
  uint8_t word_bytes[BLOCK];
  uint8_t count_bytes[BLOCK];
  constexpr Tables() : length(), word_bytes(), count_bytes() {
    for (int c = 0; c < 256; ++c) length[c] = uint16_t(c < 128 ? 2 * c : 2 * (256 - c));
    for (uint32_t k = 0; k < BLOCK; ++k) {
      word_bytes[k] = uint8_t(2 + k % 2);
      count_bytes[k] = 1;
    }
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
#if defined(TELL_SANITIZER)
    __asan_loadN(run.s, std::size_t(readable_end - run.s));
    __asan_storeN(row, reach);
#endif
    uint8_t kept[KEPT];
    for (uint32_t k = 0; k < reach; k += BLOCK) {
      const uint32_t b = std::min(k, reach - BLOCK);
      Store(kept + b, Load(row + b));
    }
    const uint8_t* s = run.s;
    uint64_t left = run.left;
    // Where the next packet's skip starts in the row; the same place in the row copy lies
    // `to_kept` on.
    uint8_t* at = row;
    const std::ptrdiff_t to_kept = kept - row;
    // A packet is taken while it ends inside the space, which lies two blocks before the end of
    // what may be stored: so its own two blocks always fit.
    const uint8_t* const space_end = row + (reach - REACH);
    uint64_t count = s[1];
    // The loop is written out: compiled, it kept its places on the stack, took two jumps a
    // packet and loaded each block before blending it, and ran 6% slower. Each packet:
    // - reads its skip and length, and the next packet's place and count for both kinds (one
    //   kept by a flag move);
    // - stops, before any store, when its bytes would pass the end of the space;
    // - puts back its skip from the row copy, over whatever the last packet's blocks stored
    //   past that packet's end: 16 bytes, and on to two blocks from there when the skip is
    //   longer (this packet's own blocks cover the rest);
    // - stores its two blocks from its start, and whole blocks on to its end when it is
    //   longer, the last one ending there.
    // Stores that cross a cache line cost dearly here: a 32-byte put-back crossed one about
    // every other packet, and made the loop 8% slower than the 16-byte one.
    __m256i v0, v1, v2;
    uint64_t next, next_count, skip, length, t1, t2;
    asm("1:\n\t"
        "movzbl (%[s]), %k[skip]\n\t"
        "movzwl (%[lengths],%[c],2), %k[length]\n\t"
        "lea 4(%[s]), %[t1]\n\t"
        "movzbl 5(%[s]), %k[t2]\n\t"
        "movzbl 3(%[s],%[c],2), %k[nc]\n\t"
        "lea 2(%[s],%[c],2), %[ns]\n\t"
        "cmpl $127, %k[c]\n\t"
        "cmova %[t1], %[ns]\n\t"
        "cmova %[t2], %[nc]\n\t"
        // t1: the packet's end
        "lea (%[at],%[skip]), %[t1]\n\t"
        "add %[length], %[t1]\n\t"
        "cmp %[space_end], %[t1]\n\t"
        "ja 9f\n\t"
        "vmovdqu (%[at],%[to_kept]), %x[v0]\n\t"
        "vmovdqu %x[v0], (%[at])\n\t"
        "cmpl $16, %k[skip]\n\t"
        "ja 5f\n"
        "2:\n\t"
        // v1: the skip, count and word in every four bytes; v2: the word; v1: all ones in the
        // bytes of a copy
        "vpbroadcastd (%[s]), %[v1]\n\t"
        "vpshufb %[word_bytes], %[v1], %[v2]\n\t"
        "vpshufb %[count_bytes], %[v1], %[v1]\n\t"
        "vpcmpgtb %[minus_one], %[v1], %[v1]\n\t"
        "vpblendvb %[v1], 2(%[s]), %[v2], %[v0]\n\t"
        "vmovdqu %[v0], (%[at],%[skip])\n\t"
        "vpblendvb %[v1], 34(%[s]), %[v2], %[v0]\n\t"
        "vmovdqu %[v0], 32(%[at],%[skip])\n\t"
        "cmpl $64, %k[length]\n\t"
        "ja 6f\n"
        "3:\n\t"
        "mov %[t1], %[at]\n\t"
        "mov %[ns], %[s]\n\t"
        "mov %[nc], %[c]\n\t"
        "decl %k[left]\n\t"
        "jz 9f\n\t"
        "cmp %[last], %[s]\n\t"
        "jbe 1b\n\t"
        "jmp 9f\n"
        // A skip past the first 16 bytes: the bytes on to two blocks from the skip's start.
        "5:\n\t"
        "vmovdqu 16(%[at],%[to_kept]), %[v0]\n\t"
        "vmovdqu %[v0], 16(%[at])\n\t"
        "vmovdqu 32(%[at],%[to_kept]), %[v0]\n\t"
        "vmovdqu %[v0], 32(%[at])\n\t"
        "jmp 2b\n"
        // A packet longer than two blocks: blocks at 64, 96... while they start before the last
        // one, then the last one, ending at the packet's end. skip becomes the packet's start,
        // length the last block's place.
        "6:\n\t"
        "add %[at], %[skip]\n\t"
        "sub $32, %k[length]\n\t"
        "mov $64, %k[t2]\n"
        "7:\n\t"
        "cmp %k[length], %k[t2]\n\t"
        "jae 8f\n\t"
        "vpblendvb %[v1], 2(%[s],%[t2]), %[v2], %[v0]\n\t"
        "vmovdqu %[v0], (%[skip],%[t2])\n\t"
        "add $32, %k[t2]\n\t"
        "jmp 7b\n"
        "8:\n\t"
        "vpblendvb %[v1], 2(%[s],%[length]), %[v2], %[v0]\n\t"
        "vmovdqu %[v0], (%[skip],%[length])\n\t"
        "jmp 3b\n"
        "9:"
        : [s] "+r"(s), [c] "+r"(count), [at] "+r"(at), [left] "+r"(left), [ns] "=&r"(next),
          [nc] "=&r"(next_count), [skip] "=&r"(skip), [length] "=&r"(length), [t1] "=&r"(t1),
          [t2] "=&r"(t2), [v0] "=&x"(v0), [v1] "=&x"(v1), [v2] "=&x"(v2)
        : [lengths] "r"(kTables.length), [to_kept] "r"(to_kept), [space_end] "m"(space_end),
          [last] "m"(last), [word_bytes] "x"(Load(kTables.word_bytes)),
          [count_bytes] "x"(Load(kTables.count_bytes)), [minus_one] "x"(_mm256_set1_epi8(-1))
        : "cc", "memory");
    // What the last packet's blocks stored past its end.
    Store(at, Load(at + to_kept));
    Store(at + BLOCK, Load(at + BLOCK + to_kept));
    const uint32_t taken = uint32_t(at - row);
    run.s = s;
    run.left = left;
    run.d = at;
    run.used += taken;
  }
  // The packets near the end of the space or of the input, stored exactly: most rows have none.
  if (run.left != 0) PlainPackets(run);
}

#else
// No such stores here (HasBlockPacketStores() is false): the plain loop, should it be asked.
void BlockPackets(PacketRun& run) {
  PlainPackets(run);
}
#endif

}  // namespace vistrel
