// The block port write: a palette is 768 writes to one port, each of which would charge the bus
// and run every access hook, while the hooks (scripted input, the stop time, the retrace and
// field timing) have nothing to do for almost all of them.
#include <algorithm>

#include "platform/pc.h"

namespace vistrel::platform {

uint32_t Pc::quiet_accesses(uint32_t most) const {
  uint64_t quiet = UINT64_MAX;
  for (const AccessHook& h : access_hooks_) {
    if (!h.quiet) return 0;
    quiet = std::min(quiet, h.quiet());
  }
  if (quiet == 0) return 0;
  // Without a bus charge no time passes: a quiet hook stays quiet.
  if (!charge_) return most;
  // Access j from now runs the hooks j accesses' cost on: quiet while that is short of `quiet`.
  return uint32_t(std::min<uint64_t>(most, (quiet - 1) / kPortAccessNs));
}

void Pc::set_port_write_block(uint16_t first, uint16_t last, PortWriteBlock write_block) {
  for (PortRange& p : ports_) {
    if (p.first == first && p.last == last) p.write_block = write_block;
  }
}

void Pc::out_block(uint16_t port, const uint8_t* values, uint32_t count) {
  const PortRange* range = nullptr;
  for (const PortRange& p : ports_) {
    if (port >= p.first && port <= p.last) {
      range = &p;
      break;
    }
  }
  uint32_t i = 0;
  while (i < count) {
    const uint32_t quiet = quiet_accesses(count - i);
    if (quiet < 2) {
      out(port, values[i++]);
      continue;
    }
    if (charge_) charge_(quiet * kPortAccessNs);
    if (range != nullptr && range->write_block) {
      range->write_block(port, values + i, quiet);
    } else if (range != nullptr && range->write) {
      for (uint32_t k = 0; k < quiet; ++k) range->write(port, values[i + k]);
    }
    i += quiet;
    // The hooks had nothing to do at these accesses by time; they still look at the host (an
    // interrupt typed meanwhile) once.
    on_access();
  }
}

}  // namespace vistrel::platform
