#include "platform/timer.h"

#include "platform/machine.h"

namespace vistrel::platform {

Timer::Timer(Machine& machine) : machine_(machine) {
  Pc& pc = machine_.pc();
  pc.map_ports(
      0x40, 0x43, [this](uint16_t port) -> uint8_t { return port == 0x40 ? read_port() : 0xFF; },
      [this](uint16_t port, uint8_t value) {
        if (port == 0x40) write_data(value);
        if (port == 0x43) write_command(value);
      });
  pc.set_interrupt(
      0x1A,
      [this](Regs& r) {
        if (r.ah() == 0x00) {
          machine_.spin_poll(Machine::Poll::Time);
          uint64_t total = uint64_t(midnight_offset_ + int64_t(ticks_since_start()));
          uint64_t days = total / kTicksPerDay;
          uint32_t ticks = uint32_t(total % kTicksPerDay);
          r.cx = uint16_t(ticks >> 16);
          r.dx = uint16_t(ticks);
          // The midnight flag is reported once, by the first read after the day changed.
          r.set_al(days != days_reported_ ? 1 : 0);
          days_reported_ = days;
        } else if (r.ah() == 0x01) {
          set_ticks_since_midnight((uint32_t(r.cx) << 16) | r.dx);
        }
      },
      make_far(0xF000, 0xFE6E));
}

uint64_t Timer::pit_clocks() const {
  uint64_t ns = machine_.clock().now_ns();
  // ns * kPitHz / 1e9 without overflow for any realistic run length.
  return (ns / 1'000'000'000) * kPitHz + (ns % 1'000'000'000) * kPitHz / 1'000'000'000;
}

uint64_t Timer::ticks_since_start() const {
  return ticks_at_anchor_ + (pit_clocks() - anchor_) / reload_;
}

uint32_t Timer::ticks_since_midnight() const {
  return uint32_t(uint64_t(midnight_offset_ + int64_t(ticks_since_start())) % kTicksPerDay);
}

uint16_t Timer::count() const {
  uint32_t elapsed = uint32_t((pit_clocks() - anchor_) % reload_);
  return uint16_t(reload_ - elapsed);
}

void Timer::set_ticks_since_midnight(uint32_t ticks) {
  // The day count stays as last reported, so setting the time reports no midnight.
  int64_t now = int64_t(ticks_since_start());
  midnight_offset_ = int64_t(days_reported_ * kTicksPerDay + ticks % kTicksPerDay) - now;
}

uint8_t Timer::read_port() {
  uint16_t value = latched_ ? latch_ : count();
  uint8_t byte = 0;
  switch (access_) {
    case 1:
      byte = uint8_t(value);
      latched_ = false;
      break;
    case 2:
      byte = uint8_t(value >> 8);
      latched_ = false;
      break;
    default:
      byte = read_high_next_ ? uint8_t(value >> 8) : uint8_t(value);
      if (read_high_next_) latched_ = false;
      read_high_next_ = !read_high_next_;
      break;
  }
  return byte;
}

void Timer::write_command(uint8_t value) {
  if ((value >> 6) != 0) return;  // channels 1 and 2 and read-back are not modelled
  uint8_t access = (value >> 4) & 3;
  if (access == 0) {
    // Counter latch: the count is frozen until it has been read.
    if (!latched_) {
      latched_ = true;
      latch_ = count();
      read_high_next_ = false;
    }
    return;
  }
  access_ = access;
  mode_ = (value >> 1) & 7;
  read_high_next_ = false;
  write_high_next_ = false;
  latched_ = false;
}

void Timer::write_data(uint8_t value) {
  switch (access_) {
    case 1:
      load_reload(value);
      break;
    case 2:
      load_reload(uint32_t(value) << 8);
      break;
    default:
      if (!write_high_next_) {
        pending_low_ = value;
        write_high_next_ = true;
      } else {
        write_high_next_ = false;
        load_reload(pending_low_ | (uint32_t(value) << 8));
      }
      break;
  }
}

void Timer::load_reload(uint32_t reload) {
  // A new reload value restarts the count at once (modes 2 and 3 count on from here).
  uint64_t now = pit_clocks();
  ticks_at_anchor_ = ticks_at_anchor_ + (now - anchor_) / reload_;
  anchor_ = now;
  reload_ = reload == 0 ? 65536 : reload;
}

}  // namespace vistrel::platform
