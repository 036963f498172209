// How fast the display code draws through the banked window and steps a fade, on the emulated
// PC with its VGA/VESA adapter. A picture is put on screen once per item, but a fade step must
// fit into one refresh period (14 ms at 70 Hz) with room to spare, and a full-screen clear runs
// at every mode set.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "control/play_params.h"
#include "display/bank.h"
#include "display/fade.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "platform/machine.h"

namespace {

using namespace vistrel;

struct Screen {
  explicit Screen(uint32_t granularity_kib) {
    host::Options options;
    options.granularity_kib = granularity_kib;
    options.ems_kib = 0;  // DOS memory: one contiguous image
    machine = bench::QuietMachine(options);
    bench::FreshProgram();
    SetVideoMode(mode_640x480x8);
  }
  ~Screen() { ResetMemory(); }
  std::unique_ptr<platform::Machine> machine;
};

void BM_PictureToScreen640x480(benchmark::State& state) {
  Screen screen(uint32_t(state.range(0)));
  const uint16_t handle = Malloc_EMS(19);
  for (uint32_t a = 0; a < 640u * 480u; a += 1024) {
    uint8_t* p = EMS_Pointer(handle, a);
    for (uint32_t i = 0; i < 1024; ++i) p[i] = uint8_t(a + i * 5);
  }
  for (auto _ : state) EMS_image_to_screen(handle, 640, 480);
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_PictureToScreen640x480)->Arg(64)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ClearFill640x480(benchmark::State& state) {
  Screen screen(uint32_t(state.range(0)));
  for (auto _ : state) ScrFill(FillRect{0, 0, 639, 479, 0});
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_ClearFill640x480)->Arg(64)->Arg(4)->Unit(benchmark::kMillisecond);

// One second of fade-in steps with the retrace waits given up, so that only the scaling and
// the palette writes are measured.
void BM_FadeInSteps(benchmark::State& state) {
  Screen screen(64);
  no_retrace_start = 1;
  no_retrace_end = 1;
  PlayParams.fadein = 1.0f;
  for (auto _ : state) FadeIn(default_palette);
  state.SetItemsProcessed(int64_t(state.iterations()) * 70);
}
BENCHMARK(BM_FadeInSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
