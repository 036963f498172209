// How long the display takes to turn a 640x480 screen into RGB and to present it in the window
// (SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise). At 60 to 70 pictures a
// second this has to stay well under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/desktop/sdl_screen.h"
#include "host/display_unavailable.h"
#include "host/virtual_clock.h"
#include "platform/display_adapter_vga.h"
#include "platform/pc.h"

namespace {

using namespace vistrel;

struct Bench640x480 {
  Bench640x480() {
    platform::install(&pc);
    adapter = std::make_unique<platform::VgaAdapter>(pc, options, clock, nullptr);
    platform::Regs r;
    r.ax = 0x4F02;
    r.bx = 0x101;
    pc.int86(0x10, r);
    // A busy picture: every byte of every bank, and a full palette.
    for (uint16_t bank = 0; bank < 5; ++bank) {
      platform::Regs w;
      w.ax = 0x4F05;
      w.dx = bank;
      pc.int86(0x10, w);
      uint8_t* window = platform::MK_FP(0xA000, 0);
      for (uint32_t i = 0; i < 0x10000; ++i) window[i] = uint8_t(i * 13 + bank);
    }
    pc.out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) pc.out(0x3C9, uint8_t(i * 7 % 64));
  }
  ~Bench640x480() {
    adapter.reset();
    platform::install(nullptr);
  }
  // Touches one byte so that the picture really is taken again.
  void Touch(uint8_t v) { platform::MK_FP(0xA000, 0)[100] = v; }

  platform::Pc pc;
  host::VirtualClock clock;
  host::Options options;
  std::unique_ptr<platform::VgaAdapter> adapter;
  host::Picture picture;
};

void BM_ScreenToRgb(benchmark::State& state) {
  Bench640x480 b;
  uint8_t v = 0;
  for (auto _ : state) {
    b.Touch(v++);
    b.adapter->picture(b.picture);
    benchmark::DoNotOptimize(b.picture.rgb.data());
  }
}
BENCHMARK(BM_ScreenToRgb)->Unit(benchmark::kMillisecond);

void BM_ScreenToRgbAndPresent(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  Bench640x480 b;
  std::unique_ptr<host::Screen> screen;
  try {
    screen = host::MakeSdlScreen(b.options);
  } catch (const host::DisplayUnavailable& e) {
    state.SkipWithError(e.what());
    return;
  }
  screen->open(640, 480);
  uint8_t v = 0;
  for (auto _ : state) {
    b.Touch(v++);
    b.adapter->picture(b.picture);
    screen->show(b.picture);
  }
}
BENCHMARK(BM_ScreenToRgbAndPresent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
