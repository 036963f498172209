// The packet loop with 64-byte masked moves: a copy and a repeated word are the same load
// (masked to the packet's bytes, so nothing past it is read) and the same masked store, the
// repeated word taking the place of the loaded bytes. No branch depends on a packet's length
// or kind unless it is longer than 64 bytes.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "movie/word_delta_packets.h"

namespace vistrel {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx512f,avx512bw,bmi2"))) void WidePackets(PacketRun& run) {
  PacketRun r = run;
  Packet p;
  while (NextPacket(r, p)) {
    uint16_t word;
    std::memcpy(&word, r.s + 2, 2);
    const __m512i words = _mm512_set1_epi16(short(word));
    const __mmask64 take_words = __mmask64(0) - __mmask64(p.repeat);
    // A repeat reads no bytes past its word: its stores may reach 256 bytes.
    const __mmask64 readable = ~take_words;
    const uint8_t* from = r.s + 2;
    uint8_t* to = r.d + p.skip;
    // bzhi keeps all 64 bits for a count of 64 to 255; a repeat of 128 words is 256 bytes,
    // whose low byte would count none, so the count is held to 64.
    __mmask64 bytes = _bzhi_u64(~0ull, std::min(p.length, 64u));
    _mm512_mask_storeu_epi8(
        to, bytes,
        _mm512_mask_mov_epi8(_mm512_maskz_loadu_epi8(bytes & readable, from), take_words, words));
    for (uint32_t at = 64; at < p.length; at += 64) {
      bytes = _bzhi_u64(~0ull, std::min(p.length - at, 64u));
      _mm512_mask_storeu_epi8(
          to + at, bytes,
          _mm512_mask_mov_epi8(_mm512_maskz_loadu_epi8(bytes & readable, from + at), take_words,
                               words));
    }
    Taken(r, p);
  }
  run = r;
}
#else
// No such stores here (HasWidePacketStores() is false): the plain loop, should it be asked.
void WidePackets(PacketRun& run) {
  PlainPackets(run);
}
#endif

}  // namespace vistrel
