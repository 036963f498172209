/*
 * Builds the emulated PC and its adapter for a test, takes them down again, and wraps the access
 * sequences that tests repeat. Attach has to come first, because the helpers go through pc_ and
 * adapter, which are null until then.
 */
#include "adapter_fixture.h"

namespace vistrel::adapter_test {

void AdapterTest::Attach(const host::Options& options, bool screen,
                         std::unique_ptr<host::FrameWriter> frames, bool virtual_clock) {
  // Detach leaves the clock alone, so the old adapter must go here, before the next line destroys
  // the clock it was given.
  Detach();
  clock = std::make_unique<StepClock>(virtual_clock);
  pc_ = std::make_unique<platform::Pc>();
  pc_->map_region(0, uint32_t(low_memory.size()), low_memory.data(), "low memory");
  platform::install(pc_.get());
  StepClock* c = clock.get();
  pc_->set_bus_charge([c](uint64_t ns) { c->charge(ns); });
  if (screen) screen_ = std::make_unique<RecordingScreen>(screen_log);
  frames_ = std::move(frames);
  output_ = std::make_unique<host::PictureFanOut>(screen_.get(), frames_.get(), nullptr);
  adapter = std::make_unique<platform::VgaAdapter>(*pc_, options, *clock, output_.get());
}

void AdapterTest::Detach() {
  // Users go before what they use: output_ was given bare pointers to the screen and writer.
  adapter.reset();
  output_.reset();
  frames_.reset();
  screen_.reset();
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

void AdapterTest::Unchain(uint8_t map_mask) {
  out16(0x3C4, 0x04, 0x06);
  out16(0x3D4, 0x14, 0x00);
  out16(0x3D4, 0x17, 0xE3);
  out16(0x3C4, 0x02, map_mask);
}

void AdapterTest::NextField() {
  // One nanosecond past the boundary, so the tick falls inside the new field.
  clock->set(card().status.next_field_after(clock->now_ns()) + 1);
  adapter->tick();
}

host::Picture AdapterTest::Picture() {
  host::Picture p;
  adapter->picture(p);
  return p;
}

}  // namespace vistrel::adapter_test
