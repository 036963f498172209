#pragma once
// Block polls: the program's "poll until" loops done by the emulated PC in one call. A loop that
// reads the status register until the retrace comes, or the time until a frame is due, makes
// thousands of reads that all give the same answer. These services give exactly the result and
// the emulated time that read-by-read loop would give, but let the reads that cannot bring news
// pass at once: the virtual clock jumps over them, the real clock sleeps through them.
#include <cstdint>

namespace vistrel::platform {

struct PortPoll {
  uint32_t reads = 0;  // reads made, the matching one included
  uint8_t value = 0;   // the last value read
  bool matched = false;
};

// Reads `port` until (value & mask) == want, or until `max_reads` reads found no match.
PortPoll ReadPortUntil(uint16_t port, uint8_t mask, uint8_t want, uint32_t max_reads);

// What ReadTimeUntil needs of the machine.
namespace block_poll {
// Emulated time now; 0 on a PC that has no machine behind it (then nothing is skipped).
uint64_t Now();
// After a time read that began at `began` found `clocks_left` PIT clocks still to go, lets pass
// the reads that cannot reach the due time, each as long as that one.
void PassTimeReads(uint64_t began, uint32_t clocks_left);
}  // namespace block_poll

// Reads the time with `read` until `left(value)` says no PIT clocks are left, starting from the
// value the caller read last. `left` gives the PIT clocks at least still to go before a value is
// due (0: due); `read` must cost the same emulated time every call and change nothing else.
template <class Read, class Left>
uint32_t ReadTimeUntil(uint32_t value, Read read, Left left) {
  while (left(value) != 0) {
    const uint64_t began = block_poll::Now();
    value = read();
    const uint32_t clocks = left(value);
    if (clocks == 0) break;
    block_poll::PassTimeReads(began, clocks);
  }
  return value;
}

}  // namespace vistrel::platform
