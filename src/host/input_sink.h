#pragma once
// Where keys, mouse buttons and breaks from the window, the terminal or --keys go: the emulated
// keyboard buffer, the mouse driver and DOS's break flag.
#include <cstdint>

namespace vistrel::host {

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void key(uint16_t bios_code) = 0;  // scan code * 256 + ASCII
  virtual void mouse_press(int button) = 0;  // 0 left, 1 right
  virtual void ctrl_break() = 0;             // Ctrl-C, Ctrl-Break
  // The window's close button: a Ctrl-Break, unless one is still waiting to be acted on.
  virtual void window_closed() { ctrl_break(); }
};

}  // namespace vistrel::host
