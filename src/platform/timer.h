#pragma once
// The PC's time base. The PIT (8253/8254) channel 0 counts down at 1,193,182 Hz from its reload
// value (65,536 by default); every time it runs out the BIOS tick count goes on by one (18.2 per
// second) and wraps at midnight (1,573,040 ticks). Ports 40h and 43h (latch command, access
// modes, reload) and INT 1Ah 00h (read ticks) / 01h (set ticks).
#include <cstdint>

namespace vistrel::platform {

class Machine;

constexpr uint64_t kPitHz = 1'193'182;
constexpr uint32_t kTicksPerDay = 0x1800B0;

class Timer {
 public:
  explicit Timer(Machine& machine);

  // PIT clocks since the machine started.
  uint64_t pit_clocks() const;
  // BIOS ticks since the machine started (the runtime's clock()); not wrapped at midnight.
  uint64_t ticks_since_start() const;
  // Ticks since midnight as INT 1Ah 00h reports them.
  uint32_t ticks_since_midnight() const;
  // The count channel 0 holds now (16 bits: a full 65,536 reads as 0).
  uint16_t count() const;
  // What INT 1Ah 01h does: the tick count since midnight becomes `ticks` now.
  void set_ticks_since_midnight(uint32_t ticks);

 private:
  uint8_t read_port();
  void write_data(uint8_t value);
  void write_command(uint8_t value);
  void load_reload(uint32_t reload);

  Machine& machine_;
  // Channel 0: the count restarted at PIT clock `anchor_` with `reload_` clocks per period;
  // `ticks_at_anchor_` ticks had passed since the start by then.
  uint64_t anchor_ = 0;
  uint64_t ticks_at_anchor_ = 0;
  uint32_t reload_ = 65536;
  uint8_t access_ = 3;  // 1 low byte, 2 high byte, 3 low then high
  uint8_t mode_ = 2;
  bool read_high_next_ = false;
  bool write_high_next_ = false;
  uint8_t pending_low_ = 0;
  bool latched_ = false;
  uint16_t latch_ = 0;
  // Time of day: ticks since midnight at the start, and the days already reported by INT 1Ah.
  int64_t midnight_offset_ = 0;
  uint64_t days_reported_ = 0;
};

}  // namespace vistrel::platform
