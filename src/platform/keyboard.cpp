#include "platform/keyboard.h"

#include "platform/machine.h"

namespace vistrel::platform {

Keyboard::Keyboard(Machine& machine) : machine_(machine) {
  machine_.pc().set_interrupt(
      0x16,
      [this](Regs& r) {
        switch (r.ah()) {
          case 0x00:
          case 0x10:
            // Waits for a key; when none can ever come (no terminal, no window, no scripted
            // key left) it returns 0000h instead of hanging.
            while (empty()) {
              if (!machine_.wait_for_input()) {
                r.ax = 0;
                return;
              }
            }
            r.ax = take();
            break;
          case 0x01:
          case 0x11:
            machine_.poll_input();
            if (empty()) machine_.spin_poll(Machine::Poll::Keyboard);
            r.zero = empty();
            r.ax = empty() ? 0 : peek();
            break;
          default:
            break;
        }
      },
      make_far(0xF000, 0xE82E));
}

bool Keyboard::push(uint16_t code) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = code;
  ++count_;
  return true;
}

uint16_t Keyboard::take() {
  uint16_t code = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  const uint8_t ascii = uint8_t(code & 0xFF);
  if (ascii == 0x1B || ascii == 'q' || ascii == 'Q') quit_taken_ = true;
  return code;
}

}  // namespace vistrel::platform
