#pragma once
// Time as the emulated PC sees it. Real: the steady clock since start. Virtual: time moves only
// when the program waits or touches the emulated hardware, so every run gives the same timeline.
#include <cstdint>

namespace vistrel::host {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual bool is_virtual() const = 0;
  // Nanoseconds since the machine started.
  virtual uint64_t now_ns() const = 0;
  // A hardware access or BIOS call: costs `ns` of virtual time; nothing with the real clock.
  virtual void charge(uint64_t ns) = 0;
  // Waits until `ns` (virtual: jumps there at once; real: sleeps, or less when a signal comes).
  virtual void wait_until(uint64_t ns) = 0;
  // A poll that found nothing new: real clock sleeps briefly so a spinning program costs little
  // CPU; virtual clock moves on by a small step so that the awaited event can come.
  virtual void idle() = 0;
};

}  // namespace vistrel::host
