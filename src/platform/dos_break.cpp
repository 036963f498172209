// Break checking and the handlers DOS runs for Ctrl-C and Ctrl-Break.
#include "platform/dos.h"
#include "platform/machine.h"

namespace vistrel::platform {

void setcbrk(int on) {
  Regs r;
  r.ax = 0x3301;
  r.set_dl(on ? 1 : 0);
  int86(0x21, r);
}

void ctrlbrk(int (*handler)()) {
  machine().dos().set_ctrlbrk(handler);
}

void signal_sigint(void (*handler)(int)) {
  machine().dos().set_sigint(handler);
}

}  // namespace vistrel::platform
