#pragma once
// A bare emulated PC with low memory and the VGA adapter on a hand-driven clock, for the adapter's
// own tests (they need to place every access in time exactly).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/clock.h"
#include "host/desktop/frame_writer.h"
#include "host/options.h"
#include "host/picture_fan_out.h"
#include "host/screen.h"
#include "platform/display_adapter_vga.h"
#include "platform/pc.h"

namespace vistrel::adapter_test {

// Virtual time that moves only when told, or by the bus cost of each access to the PC.
class StepClock : public host::Clock {
 public:
  explicit StepClock(bool is_virtual = true) : virtual_(is_virtual) {}
  bool is_virtual() const override { return virtual_; }
  uint64_t now_ns() const override { return now_; }
  void charge(uint64_t ns) override { now_ += ns; }
  void wait_until(uint64_t ns) override {
    if (ns > now_) now_ = ns;
  }
  void idle() override {
    ++idles;
    now_ += 10'000;
  }
  void set(uint64_t ns) { now_ = ns; }
  int idles = 0;

 private:
  bool virtual_;
  uint64_t now_ = 0;
};

// A screen that remembers what it was asked to do.
class RecordingScreen : public host::Screen {
 public:
  struct Log {
    std::vector<std::pair<uint16_t, uint16_t>> opened;
    int closed = 0;
    std::vector<host::Picture> shown;
    std::vector<std::string> titles;
    // Takes its pictures as the page's screen does: the registers, and no RGB when they suffice.
    bool registers_only = false;
  };
  explicit RecordingScreen(Log& log) : log_(log) {}
  void open(uint16_t w, uint16_t h) override { log_.opened.emplace_back(w, h); }
  void close() override { ++log_.closed; }
  void show(const host::Picture& p) override { log_.shown.push_back(p); }
  bool takes_indices() const override { return log_.registers_only; }
  bool takes_rgb() const override { return !log_.registers_only; }
  void set_title(const std::string& item) override { log_.titles.push_back(item); }
  void pump(host::InputSink&) override {}

 private:
  Log& log_;
};

class AdapterTest : public ::testing::Test {
 protected:
  static constexpr uint64_t BUS_NS = platform::kPortAccessNs;  // what one port access costs

  void TearDown() override { Detach(); }
  void Detach();

  // Builds a fresh PC with the adapter (replacing any earlier one); `screen` true attaches a
  // RecordingScreen writing into screen_log.
  void Attach(const host::Options& options = {}, bool screen = false,
              std::unique_ptr<host::FrameWriter> frames = nullptr, bool virtual_clock = true);

  platform::VgaCard& card() { return adapter->card(); }
  platform::Pc& pc() { return *pc_; }
  uint8_t in(uint16_t port) { return pc_->in(port); }
  void out(uint16_t port, uint8_t v) { pc_->out(port, v); }
  // A 16-bit register write: index in the low byte, value in the high byte.
  void out16(uint16_t port, uint8_t index, uint8_t value) {
    out(port, index);
    out(uint16_t(port + 1), value);
  }
  platform::Regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                       uint8_t* buffer = nullptr);
  uint8_t* video(uint16_t off = 0) { return platform::MK_FP(0xA000, off); }
  // Mode 13h unchained, as a two-page display uses it: chain-4 and doubleword addressing off,
  // writes reaching the planes of `map_mask`.
  void Unchain(uint8_t map_mask);
  // Moves the clock just past the moment the beam starts showing the next field (the end of the
  // vertical blank after the next retrace) and lets the adapter see it.
  void NextField();
  host::Picture Picture();

  std::unique_ptr<platform::Pc> pc_;
  std::unique_ptr<StepClock> clock = std::make_unique<StepClock>();
  std::vector<uint8_t> low_memory = std::vector<uint8_t>(0x600);
  RecordingScreen::Log screen_log;
  // What the adapter hands its pictures to, as a host's fan-out does.
  std::unique_ptr<host::Screen> screen_;
  std::unique_ptr<host::FrameWriter> frames_;
  std::unique_ptr<host::PictureFanOut> output_;
  std::unique_ptr<platform::VgaAdapter> adapter;
};

}  // namespace vistrel::adapter_test
