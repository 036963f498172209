// Frames per second of the FLC player on a 640x480 movie of byte-run and word-delta frames,
// played as fast as it goes (S0, retrace waits given up): held whole in EMS, and streamed from
// XMS a frame at a time. Each iteration is one call of the player: loading, then ten passes.
// Set VISTREL_BENCH_MOVIE to a path to keep the movie there, to compare with other players.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "lib/plasma_movie.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/flc_player.h"
#include "movie/frame_clock.h"
#include "platform/machine.h"

namespace {

using namespace vistrel;

constexpr int FRAMES = 24;
constexpr int PASSES = 10;

const tools::Bytes& TheMovie() {
  static const tools::Bytes movie = tools::PlasmaFlc(FRAMES);
  return movie;
}

struct Player {
  Player(uint32_t ems_kib, uint32_t dos_kib) {
    host::Options options;
    options.retrace = false;
    options.mouse = false;
    options.ems_kib = ems_kib;
    options.dos_kib = dos_kib;
    machine = bench::QuietMachine(options);
    bench::FreshProgram();
    path = (std::filesystem::temp_directory_path() / "vistrel_bench_movie.flc").string();
    tools::WriteBytes(path, TheMovie());
  }
  ~Player() {
    ResetMemory();
    std::filesystem::remove(path);
  }
  int Play() {
    std::string params = " S0 R" + std::to_string(PASSES);
    return PlayFLC(path.data(), params.data());
  }
  std::unique_ptr<platform::Machine> machine;
  std::string path;
};

void Report(benchmark::State& state) {
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()) * FRAMES * PASSES, benchmark::Counter::kIsRate);
  state.counters["movie_KiB"] = double(TheMovie().size()) / 1024.0;
}

void BM_FlcFromMemory(benchmark::State& state) {
  Player player(65536, 560);
  for (auto _ : state) benchmark::DoNotOptimize(player.Play());
  if (single_frame != 0) state.SkipWithError("the movie did not load whole");
  Report(state);
}
BENCHMARK(BM_FlcFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlcStreamedFromXms(benchmark::State& state) {
  Player player(0, 560);
  for (auto _ : state) benchmark::DoNotOptimize(player.Play());
  if (single_frame != 1 || use_XMS_flag != 1) state.SkipWithError("the movie did not stream");
  Report(state);
}
BENCHMARK(BM_FlcStreamedFromXms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (const char* keep = std::getenv("VISTREL_BENCH_MOVIE")) tools::WriteBytes(keep, TheMovie());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
