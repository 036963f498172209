// The compiler runtime's services: tick clock, busy wait, far heap and console.
#include "platform/runtime.h"

#include "platform/machine.h"

namespace vistrel::platform {

int32_t clock() {
  Machine& m = machine();
  m.pc().on_access();
  m.spin_poll(Machine::Poll::Time);
  return int32_t(m.timer().ticks_since_start());
}

void delay(uint32_t ms) {
  machine().wait_ms(ms);
}

uint8_t* farmalloc(uint32_t bytes) {
  Machine& m = machine();
  if (m.faults().fail(FaultKind::Allocate)) return nullptr;
  return m.far_heap().allocate(bytes);
}

void farfree(uint8_t* block) {
  machine().far_heap().release(block);
}

uint32_t farcoreleft() {
  return machine().far_heap().largest_free();
}

void ConsoleWrite(std::string_view text) {
  Machine& m = machine();
  // Console output is a DOS call that always looks for a break.
  m.pc().dos_call();
  m.dos().deliver_break();
  // Files the host brought in under short names are named as the user knows them.
  m.console().write(m.dos().shown_text(text));
}

void ConsoleClear() {
  Machine& m = machine();
  m.pc().dos_call();
  m.dos().deliver_break();
  m.console().clear();
}

void KeyOnlyWait() {
  // A bare PC without a host cannot tell whether a key may come: it waits as it always did.
  if (Machine* m = pc().machine()) m->end_key_only_wait();
}

bool ConsoleIsTerminal() {
  return machine().console().is_terminal();
}

bool ConsoleWaitKey() {
  Machine& m = machine();
  m.pc().dos_call();
  while (true) {
    m.dos().deliver_break();
    if (!m.keyboard().empty()) {
      m.keyboard().take();
      return true;
    }
    // Only someone who sees the prompt can answer it: with the output going to a pipe or a
    // file, a key typed in the terminal would be typed blind, so only scripted keys are waited
    // for then.
    if (!m.console().is_terminal() && !m.scripted_input_left()) return false;
    // The help pages are shown in text mode: there is no window to type into.
    if (!m.wait_for_input(false)) return false;
  }
}

}  // namespace vistrel::platform
