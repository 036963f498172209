#pragma once
// The emulated PC as the program sees it: a real-mode address space made of separate regions
// (each a real buffer of its real size, so overruns are caught), I/O ports, interrupts and far
// entry points. Devices register themselves here; the program reaches them only through the
// free functions at the end of this header and those of the service headers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/regs.h"

namespace vistrel::platform {

class Machine;

// Bus cost of each kind of access, in nanoseconds of emulated time.
constexpr uint64_t kPortAccessNs = 1'000;
constexpr uint64_t kBiosCallNs = 10'000;

class Pc {
 public:
  using PortRead = std::function<uint8_t(uint16_t port)>;
  using PortWrite = std::function<void(uint16_t port, uint8_t value)>;
  using Handler = std::function<void(Regs&)>;
  using Hook = std::function<void()>;
  // For how long from now, in emulated nanoseconds, a hook is sure to find nothing to do at an
  // access (0: it may act at the next one).
  using QuietFor = std::function<uint64_t()>;
  // When a port's value only changes at known moments (the retrace bit), its device can say so:
  // the emulated time up to which reads give what the last read gave. Block polls use it to let
  // those reads pass at once instead of one by one.
  using PortSteady = std::function<uint64_t(uint16_t port)>;
  // A device may take a run of writes to one port in one call, as the same writes one by one.
  using PortWriteBlock = std::function<void(uint16_t port, const uint8_t* values, uint32_t count)>;

  Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;
  ~Pc();

  // Address space. `linear` is seg * 16 + off. Regions must not overlap.
  void map_region(uint32_t linear, uint32_t size, uint8_t* host, std::string name);
  // A region whose memory moves (a bank window over video memory): its host pointer is read
  // from `*host` at each access, so the device moves it without telling the PC.
  void map_moving_region(uint32_t linear, uint32_t size, uint8_t* const* host, std::string name);
  void unmap_region(uint32_t linear);
  // Host pointer of a real-mode address, or nullptr when no region holds it.
  uint8_t* pointer(uint16_t seg, uint16_t off) const;
  uint8_t* linear_pointer(uint32_t linear) const;
  // Host pointer of `size` bytes from `linear` when one region holds all of them, else nullptr.
  uint8_t* span(uint32_t linear, uint32_t size) const;
  // Linear address of a host pointer inside a region; false when it lies in none.
  bool linear_of(const uint8_t* p, uint32_t& linear) const;

  // I/O ports; an unmapped read gives FFh, an unmapped write is ignored.
  void map_ports(uint16_t first, uint16_t last, PortRead read, PortWrite write);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  // The same writes, emulated time and hooks' effects as `count` calls of out() (the program's
  // REP OUTSB). Where every hook says it has nothing to do for a stretch, the stretch's accesses
  // are charged at once and the hooks run once after them; so the writes must not change when
  // a hook acts, as a data port's (the DAC's) do not.
  void out_block(uint16_t port, const uint8_t* values, uint32_t count);
  void set_port_steady(uint16_t first, uint16_t last, PortSteady steady);
  void set_port_write_block(uint16_t first, uint16_t last, PortWriteBlock write_block);
  // Up to when reads of `port` keep giving what the last one gave; 0 when the device cannot say.
  uint64_t port_steady_until(uint16_t port);

  // Interrupts and far entry points (window functions, the XMS driver).
  void set_interrupt(uint8_t n, Handler h, FarPtr vector = 0);
  FarPtr vector(uint8_t n) const { return vectors_[n]; }
  void set_vector(uint8_t n, FarPtr v) { vectors_[n] = v; }
  void int86(uint8_t n, Regs& r);
  void set_far_entry(FarPtr entry, Handler h);
  void call_far(FarPtr entry, Regs& r);

  // Called on every port access, interrupt and far call (bus cost, due input events, window
  // events), and on every DOS call (break delivery). Hooks run in the order added.
  // A hook without `quiet` is taken to act at any access: no access is charged together then.
  void add_access_hook(Hook h, QuietFor quiet = nullptr) {
    access_hooks_.push_back({std::move(h), std::move(quiet)});
  }
  void add_dos_hook(Hook h) { dos_hooks_.push_back(std::move(h)); }
  void on_access();
  void on_dos_call();
  // What every access costs: the function is given the cost in nanoseconds (the machine moves
  // its clock by it) before the access hooks run.
  void set_bus_charge(std::function<void(uint64_t ns)> charge) { charge_ = std::move(charge); }
  // A DOS call made without INT 21h registers (the file primitives, the console): its bus
  // cost, the access hooks, then the DOS hooks.
  void dos_call();

  // The machine this PC belongs to (its services: heap, DOS, drivers); nullptr for a bare PC.
  Machine* machine() const { return machine_; }
  void set_machine(Machine* m) { machine_ = m; }

 private:
  struct Region {
    uint32_t linear;
    uint32_t size;
    uint8_t* host;
    uint8_t* const* moving;  // null for a region that stays at `host`
    std::string name;
    uint8_t* at() const { return moving ? *moving : host; }
  };
  struct AccessHook {
    Hook run;
    QuietFor quiet;
  };
  struct PortRange {
    uint16_t first, last;
    PortRead read;
    PortWrite write;
    PortSteady steady;
    PortWriteBlock write_block;
  };
  std::vector<Region> regions_;
  mutable size_t last_region_ = 0;  // where linear_pointer last found its address
  std::vector<PortRange> ports_;
  Handler interrupts_[256];
  FarPtr vectors_[256] = {};
  std::vector<std::pair<FarPtr, Handler>> far_entries_;
  std::vector<AccessHook> access_hooks_;
  std::vector<Hook> dos_hooks_;
  std::function<void(uint64_t)> charge_;
  Machine* machine_ = nullptr;

  void bus(uint64_t ns);
  // How many accesses from now on every hook would find nothing to do at, up to `most`.
  uint32_t quiet_accesses(uint32_t most) const;
};

// The one emulated PC, installed by main (or by a test) for the program to use.
void install(Pc* pc);
Pc& pc();
bool installed();

// What the program calls: the compiler runtime's names for the same operations.
inline uint8_t inportb(uint16_t port) {
  return pc().in(port);
}
inline void outportb(uint16_t port, uint8_t value) {
  pc().out(port, value);
}
inline void int86(uint8_t n, Regs& r) {
  pc().int86(n, r);
}
inline void call_far(FarPtr entry, Regs& r) {
  pc().call_far(entry, r);
}
inline FarPtr getvect(uint8_t n) {
  return pc().vector(n);
}
inline uint8_t* MK_FP(uint16_t seg, uint16_t off) {
  return pc().pointer(seg, off);
}
// Segment and offset of a pointer into the address space (normalised: offset below 16).
uint16_t FP_SEG(const uint8_t* p);
uint16_t FP_OFF(const uint8_t* p);

}  // namespace vistrel::platform
