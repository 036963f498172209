/*
 * Routes the program's memory, port, interrupt and far-call accesses to whatever was registered
 * for them. Memory look-ups turn a linear address into a host pointer, while port accesses,
 * interrupts and far calls pass through bus() before their handler is sought. The free functions
 * at the end work on one installed Pc, held in a global pointer.
 */
#include "platform/pc.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::platform {

namespace {
Pc* g_pc = nullptr;
}

Pc::Pc() = default;
Pc::~Pc() {
  // Only the installed PC clears the pointer, so that pc() then throws instead of returning a
  // destroyed object.
  if (g_pc == this) g_pc = nullptr;
}

void Pc::map_region(uint32_t linear, uint32_t size, uint8_t* host, std::string name) {
  for (const Region& r : regions_) {
    // Ends are exclusive, so regions may touch: after one at 0 of size 0x10000, another at 0x10000
    // is accepted.
    if (linear < r.linear + r.size && r.linear < linear + size)
      throw std::logic_error("region " + name + " overlaps " + r.name);
  }
  regions_.push_back({linear, size, host, nullptr, std::move(name)});
}

void Pc::map_moving_region(uint32_t linear, uint32_t size, uint8_t* const* host, std::string name) {
  map_region(linear, size, nullptr, std::move(name));
  // map_region() has just appended the entry. It keeps the address of the caller's pointer, which
  // must stay valid while the region is mapped.
  regions_.back().moving = host;
}

void Pc::unmap_region(uint32_t linear) {
  std::erase_if(regions_, [&](const Region& r) { return r.linear == linear; });
}

uint8_t* Pc::linear_pointer(uint32_t linear) const {
  // A program goes on where it was (row after row of the screen): the region of the last
  // look-up is tried first.
  if (last_region_ < regions_.size()) {
    // Unmapping shifts the list, so this index may name another region by now; the range test
    // decides whether it serves.
    const Region& r = regions_[last_region_];
    if (linear >= r.linear && linear - r.linear < r.size) return r.at() + (linear - r.linear);
  }
  for (size_t i = 0; i < regions_.size(); ++i) {
    const Region& r = regions_[i];
    if (linear >= r.linear && linear - r.linear < r.size) {
      last_region_ = i;
      return r.at() + (linear - r.linear);
    }
  }
  return nullptr;
}

uint8_t* Pc::span(uint32_t linear, uint32_t size) const {
  for (const Region& r : regions_) {
    // The whole run must lie in one region. Subtracting the offset from the region's size avoids
    // the overflow that adding `size` to an address could cause.
    if (linear >= r.linear && linear - r.linear < r.size && size <= r.size - (linear - r.linear))
      return r.at() + (linear - r.linear);
  }
  return nullptr;
}

uint8_t* Pc::pointer(uint16_t seg, uint16_t off) const {
  return linear_pointer(uint32_t(seg) * 16 + off);
}

bool Pc::linear_of(const uint8_t* p, uint32_t& linear) const {
  for (const Region& r : regions_) {
    const uint8_t* host = r.at();
    if (p >= host && p < host + r.size) {
      linear = r.linear + uint32_t(p - host);
      return true;
    }
  }
  return false;
}

void Pc::map_ports(uint16_t first, uint16_t last, PortRead read, PortWrite write) {
  ports_.push_back({first, last, std::move(read), std::move(write), nullptr, nullptr});
}

uint8_t Pc::in(uint16_t port) {
  bus(kPortAccessNs);
  for (PortRange& p : ports_) {
    if (port >= p.first && port <= p.last) return p.read ? p.read(port) : 0xFF;
  }
  return 0xFF;
}

void Pc::out(uint16_t port, uint8_t value) {
  bus(kPortAccessNs);
  for (PortRange& p : ports_) {
    if (port >= p.first && port <= p.last) {
      if (p.write) p.write(port, value);
      return;
    }
  }
}

void Pc::set_port_steady(uint16_t first, uint16_t last, PortSteady steady) {
  for (PortRange& p : ports_) {
    // Both bounds must equal those given to map_ports(); otherwise nothing is set.
    if (p.first == first && p.last == last) p.steady = steady;
  }
}

uint64_t Pc::port_steady_until(uint16_t port) {
  for (PortRange& p : ports_) {
    if (port >= p.first && port <= p.last) return p.steady ? p.steady(port) : 0;
  }
  return 0;
}

void Pc::set_interrupt(uint8_t n, Handler h, FarPtr vector) {
  interrupts_[n] = std::move(h);
  if (vector != 0) vectors_[n] = vector;
}

void Pc::int86(uint8_t n, Regs& r) {
  bus(kBiosCallNs);
  // The DOS hooks run before the handler, and even when 21h has none.
  if (n == 0x21) on_dos_call();
  if (interrupts_[n]) interrupts_[n](r);
}

void Pc::set_far_entry(FarPtr entry, Handler h) {
  std::erase_if(far_entries_, [&](const auto& e) { return e.first == entry; });
  far_entries_.emplace_back(entry, std::move(h));
}

void Pc::call_far(FarPtr entry, Regs& r) {
  bus(kBiosCallNs);
  for (auto& [at, h] : far_entries_) {
    if (at == entry) {
      h(r);
      return;
    }
  }
  throw std::logic_error("far call to an address with no code");
}

void Pc::bus(uint64_t ns) {
  // Time is charged first, so the hooks see the clock with this access included. A hook may throw,
  // as Machine's does at its stop time, and the handler is then not reached.
  if (charge_) charge_(ns);
  on_access();
}

void Pc::dos_call() {
  bus(kBiosCallNs);
  on_dos_call();
}

void Pc::on_access() {
  for (AccessHook& h : access_hooks_) h.run();
}

void Pc::on_dos_call() {
  for (Hook& h : dos_hooks_) h();
}

void install(Pc* p) {
  g_pc = p;
}
bool installed() {
  return g_pc != nullptr;
}
Pc& pc() {
  if (!g_pc) throw std::logic_error("no emulated PC installed");
  return *g_pc;
}

uint16_t FP_SEG(const uint8_t* p) {
  uint32_t linear = 0;
  if (!pc().linear_of(p, linear)) throw std::logic_error("far pointer outside the address space");
  // The result is normalised, with an offset of 0 to 15: a pointer obtained from B800:0123 comes
  // back as B812:0003.
  return uint16_t(linear >> 4);
}

uint16_t FP_OFF(const uint8_t* p) {
  uint32_t linear = 0;
  if (!pc().linear_of(p, linear)) throw std::logic_error("far pointer outside the address space");
  return uint16_t(linear & 15);
}

}  // namespace vistrel::platform
