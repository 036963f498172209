#pragma once
// The packet loop's state, shared by the plain, the wide and the block loop: all take packets while
// they lie whole inside the space and start at or before `last_start` (so that the longest packet
// still lies in the readable input), and all leave the state at the first packet they left.
#include <cstdint>

namespace vistrel {

// The longest packet: a skip, a count and 127 words.
constexpr uint32_t LONGEST_PACKET = 2 + 2 * 127;

struct PacketRun {
  const uint8_t* s;           // the next packet
  const uint8_t* last_start;  // the last place a packet may start
  uint8_t* d;                 // where the next packet's skip starts
  uint32_t space;             // bytes that may be written (and skipped) from the first packet
  uint32_t used;              // of them, taken so far
  uint32_t left;              // packets still to decode
  // Bytes from the first packet's skip that lie in the write window: the block loop may store
  // past the space into them for a moment, and puts them back.
  uint32_t writable;
};

struct Packet {
  uint32_t skip;
  uint32_t length;  // bytes written
  bool repeat;      // one word repeated, else bytes copied
};

// The next packet, when the loop takes it: it starts in time and fits the space.
inline bool NextPacket(const PacketRun& run, Packet& p) {
  if (run.left == 0 || run.s > run.last_start) return false;
  p.skip = run.s[0];
  const int8_t n = int8_t(run.s[1]);
  p.repeat = n < 0;
  p.length = 2u * uint32_t(p.repeat ? -n : n);
  return p.length <= run.space - run.used && p.skip <= run.space - run.used - p.length;
}

// Moves past a packet whose bytes were stored at d + skip.
inline void Taken(PacketRun& run, const Packet& p) {
  run.s += p.repeat ? 4 : 2 + p.length;
  run.d += p.skip + p.length;
  run.used += p.skip + p.length;
  run.left--;
}

void PlainPackets(PacketRun& run);
// Only where HasWidePacketStores() says so.
void WidePackets(PacketRun& run);
void BlockPackets(PacketRun& run);

}  // namespace vistrel
