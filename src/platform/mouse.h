#pragma once
// A Microsoft-compatible mouse driver, INT 33h: function 0 (reset: AX = FFFFh, BX = buttons) and
// function 5 (presses of button BX since the last call of function 5 for it, then reset).
#include <array>
#include <cstdint>

namespace vistrel::platform {

class Machine;

class Mouse {
 public:
  explicit Mouse(Machine& machine);
  void press(int button);  // 0 left, 1 right
  uint16_t presses(int button) const { return presses_[button]; }

 private:
  Machine& machine_;
  std::array<uint16_t, 2> presses_{};
};

}  // namespace vistrel::platform
