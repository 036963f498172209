/*
 * Puts together a PC, a clock and a display adapter, which tests then drive through interrupt 10h
 * or by jumping to the next retrace. Attach must run before int10, NextRetrace or Picture, which
 * dereference what it creates.
 */
#include "adapter_fixture.h"

namespace vistrel::adapter_test {

void AdapterTest::Attach(const host::Options& options, bool screen,
                         std::unique_ptr<host::FrameWriter> frames, bool virtual_clock) {
  // The old PC must go before its clock is replaced, because its bus charge callback holds a raw
  // pointer to that clock.
  Detach();
  clock = std::make_unique<StepClock>(virtual_clock);
  pc_ = std::make_unique<platform::Pc>();
  pc_->map_region(0, uint32_t(low_memory.size()), low_memory.data(), "low memory");
  platform::install(pc_.get());
  StepClock* c = clock.get();
  pc_->set_bus_charge([c](uint64_t ns) { c->charge(ns); });
  std::unique_ptr<host::Screen> s;
  if (screen) s = std::make_unique<RecordingScreen>(screen_log);
  adapter = std::make_unique<platform::VgaAdapter>(*pc_, options, *clock, std::move(s),
                                                   std::move(frames));
}

void AdapterTest::Detach() {
  adapter.reset();
  // Uninstalled before it is destroyed, so the installed pointer never dangles.
  platform::install(nullptr);
  pc_.reset();
}

platform::Regs AdapterTest::int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx,
                                  uint8_t* buffer) {
  platform::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.buffer = buffer;
  pc_->int86(0x10, r);
  return r;
}

void AdapterTest::NextRetrace() {
  const auto& status = card().status;
  const uint64_t now = clock->now_ns();
  uint64_t t = status.next_change(now);
  if (status.in_retrace(now)) t = status.next_change(t);  // the end, then the next start
  // One nanosecond past the change: a retrace starting at 5000 is ticked at 5001.
  clock->set(t + 1);
  adapter->tick();
}

host::Picture AdapterTest::Picture() {
  host::Picture p;
  adapter->picture(p);
  return p;
}

}  // namespace vistrel::adapter_test
