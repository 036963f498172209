// The three snapshot writers on a 1024x768 screen holding a photo-like picture, through the
// emulated PC (the bank window at 64 KiB granules, the DAC's ports, DOS writes to a scratch
// folder). One iteration is one snapshot: the time reads as milliseconds per snapshot, which
// should stay under a frame of a 70 Hz display (14 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "control/program_exit.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "image/image_store.h"
#include "image/snapshot.h"
#include "lib/picture_pattern.h"
#include "lib/screen_picture.h"
#include "memory/memory.h"

namespace {

using namespace vistrel;
constexpr uint16_t W = 1024, H = 768;

void Snapshot(benchmark::State& state, int (*snap)(const char*, uint8_t*, uint32_t),
              const char* file) {
  auto machine = bench::QuietMachine();
  if (Init_Memory() != 0) {
    state.SkipWithError("no memory");
    return;
  }
  InitDisplay();
  SetVideoMode(Select_Resolution(W, H, 0x13));
  if (driver_xres != W || driver_yres != H) {
    state.SkipWithError("no 1024x768 mode");
    return;
  }
  const std::vector<uint8_t> pixels = tools::PhotoPixels(W, H);
  std::vector<uint8_t> palette = tools::GreyRampPalette();
  for (uint8_t& v : palette) v >>= 2;
  tools::PutScreen(pixels, palette, W, H);

  const std::string name = bench::ScratchFolder() + "/" + file;
  try {
    for (auto _ : state) {
      if (snap(name.c_str(), work_buffer, SNAP_BUFFER_SIZE) != 0) {
        state.SkipWithError("the snapshot was not written");
        break;
      }
      state.PauseTiming();
      state.counters["file_bytes"] = double(std::filesystem::file_size(name));
      unlink(name.c_str());
      state.ResumeTiming();
    }
  } catch (const ProgramExit&) {
    state.SkipWithError("the writer ended the program");
  }
  ResetVideoMode();
  ResetMemory();
}

BENCHMARK_CAPTURE(Snapshot, TGA, SnapTGA, "SHOT.TGA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Snapshot, GIF, SnapGIF, "SHOT.GIF")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Snapshot, PCX, SnapPCX, "SHOT.PCX")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
