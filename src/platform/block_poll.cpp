#include "platform/block_poll.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/pc.h"

namespace vistrel::platform {

PortPoll ReadPortUntil(uint16_t port, uint8_t mask, uint8_t want, uint32_t max_reads) {
  PortPoll result;
  Pc& bus = pc();
  Machine* machine = bus.machine();
  while (result.reads < max_reads) {
    result.value = bus.in(port);
    ++result.reads;
    if ((result.value & mask) == want) {
      result.matched = true;
      break;
    }
    if (machine == nullptr) continue;
    const uint64_t steady = bus.port_steady_until(port);
    host::Clock& clock = machine->clock();
    const uint64_t now = clock.now_ns();
    if (steady <= now + kPortAccessNs) continue;
    // The reads that would come at now + k * kPortAccessNs before `steady` all give this value.
    const uint64_t left = max_reads - result.reads;
    const uint64_t same = std::min(left, (steady - now - 1) / kPortAccessNs);
    // Under the real clock this sleeps, and the reads that would have fitted are counted, so that
    // a count of reads stands for the same time under either clock.
    machine->pass_until(now + same * kPortAccessNs);
    const uint64_t passed = (clock.now_ns() - now) / kPortAccessNs;
    result.reads += uint32_t(std::min(left, passed));
  }
  return result;
}

namespace block_poll {

uint64_t Now() {
  Machine* machine = pc().machine();
  return machine == nullptr ? 0 : machine->clock().now_ns();
}

void PassTimeReads(uint64_t began, uint32_t clocks_left) {
  Machine* machine = pc().machine();
  if (machine == nullptr || clocks_left <= 2) return;
  const uint64_t ended = machine->clock().now_ns();
  const uint64_t each = ended - began;
  if (each == 0) return;
  // A later read's value has moved on by at most the clocks gone by since `began`, rounded up:
  // a read that ends by `began + safe` cannot be due yet. Read j after this one ends at
  // ended + (j + 1) * each = began + (j + 2) * each.
  const uint64_t safe = uint64_t(clocks_left - 2) * 1'000'000'000 / kPitHz;
  const uint64_t fit = safe / each;
  if (fit < 2) return;
  machine->pass_until(ended + (fit - 1) * each);
}

}  // namespace block_poll

}  // namespace vistrel::platform
