/*
 * Decodes packets with plain pointers, through the widest stores the processor offers. The
 * processor is asked once, during static initialisation. WordDeltaPackets then turns the two
 * cursors into a PacketRun, hands it to one of three loops, and moves the cursors to the first
 * packet that loop left.
 */
#include "movie/word_delta_row.h"

#include <algorithm>
#include <cstring>

#include "movie/short_copy.h"
#include "movie/word_delta_packets.h"

namespace vistrel {

namespace {

bool DetectWideStores() {
#if defined(__x86_64__) || defined(__i386__)
  // The checks see whether the system saves the 512-bit registers too, not only the processor.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("bmi2");
#else
  // Other processors (WebAssembly among them) have no masked 512-bit stores.
  return false;
#endif
}

const bool kWideStores = DetectWideStores();

bool DetectBlockStores() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

const bool kBlockStores = DetectBlockStores();

}  // namespace

void PlainPackets(PacketRun& run) {
  // A byte stored through r.d could alias the fields of run, so the loop works on a local copy and
  // writes it back once.
  PacketRun r = run;
  Packet p;
  while (NextPacket(r, p)) {
    if (p.repeat)
      RepeatWord(r.d + p.skip, r.s[2], r.s[3], p.length);
    else
      ShortCopy(r.d + p.skip, r.s + 2, p.length);
    Taken(r, p);
  }
  run = r;
}

bool HasWidePacketStores() {
  return kWideStores;
}

bool HasBlockPacketStores() {
  return kBlockStores;
}

uint32_t WordDeltaPackets(InputCursor& in, WriteCursor& out, uint32_t packets) {
  return WordDeltaPackets(in, out, packets,
                          kWideStores    ? PacketStores::Wide
                          : kBlockStores ? PacketStores::Blocks
                                         : PacketStores::Plain);
}

uint32_t WordDeltaPackets(InputCursor& in, WriteCursor& out, uint32_t packets,
                          PacketStores stores) {
  // Plain pointers can't drop pixels at the left, and a hidden cursor has no place to write.
  if (out.drop != 0 || out.pos == nullptr) return 0;
  const uint32_t readable = uint32_t(in.end - in.p);
  // Keeps last_start from falling before in.p: 256 readable bytes allow a start at in.p alone, 300
  // allow one up to 44 bytes on.
  if (readable < LONGEST_PACKET) return 0;
  PacketRun run{in.p,
                in.p + (readable - LONGEST_PACKET),
                out.pos,
                uint32_t(out.end - out.pos),
                0,
                packets,
                out.window_left()};
  if (stores == PacketStores::Wide && kWideStores)
    WidePackets(run);
  else if (stores == PacketStores::Blocks && kBlockStores)
    BlockPackets(run);
  else
    PlainPackets(run);
  in.p = run.s;
  // The loops never take pos past end, so end and the room counted beyond it still hold.
  out.pos = run.d;
  return packets - run.left;
}

}  // namespace vistrel
