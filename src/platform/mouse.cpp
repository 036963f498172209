/*
 * Presses pile up in one counter per button until INT 33h function 5 hands a button's count over
 * and clears it.
 */
#include "platform/mouse.h"

#include "platform/machine.h"

namespace vistrel::platform {

Mouse::Mouse(Machine& machine) : machine_(machine) {
  machine_.pc().set_interrupt(
      0x33,
      [this](Regs& r) {
        switch (r.ax) {
          case 0x0000:
            presses_ = {};
            r.ax = 0xFFFF;
            r.bx = 2;
            break;
          case 0x0005: {
            machine_.poll_input();
            uint16_t button = r.bx;
            // Spinning may itself take in a press, so the count is read only afterwards.
            if (button <= 1 && presses_[button] == 0) machine_.spin_poll(Machine::Poll::Mouse);
            r.ax = 0;  // no button held down: presses are instants here
            if (button > 1) {
              r.bx = 0;
              break;
            }
            r.bx = presses_[button];
            presses_[button] = 0;
            r.cx = 0;
            r.dx = 0;
            break;
          }
          default:
            break;
        }
      },
      make_far(0xC800, 0x0040));
}

void Mouse::press(int button) {
  if (button < 0 || button > 1) return;
  // Stops at FFFFh, since one more would wrap the count to zero and lose the presses.
  if (presses_[button] != 0xFFFF) ++presses_[button];
}

}  // namespace vistrel::platform
