// Throughput of the FLI chunk decoders on full-screen pictures: how much of a frame's time the
// drawing itself takes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "lib/fli_writer.h"
#include "movie/decode.h"
#include "platform/pc.h"

namespace {

using vistrel::tools::Bytes;

struct Screen {
  vistrel::platform::Pc pc;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(vistrel::FLI_SCREEN_BYTES, 0);
  Screen() {
    pc.map_region(0xA0000, vistrel::FLI_SCREEN_BYTES, pixels.data(), "screen");
    vistrel::platform::install(&pc);
  }
  ~Screen() { vistrel::platform::install(nullptr); }
};

Bytes Picture(unsigned seed, int run) {
  std::mt19937 rng(seed);
  Bytes p(vistrel::FLI_SCREEN_BYTES);
  for (size_t i = 0; i < p.size(); i += size_t(run)) {
    uint8_t v = uint8_t(rng());
    for (size_t k = i; k < i + size_t(run) && k < p.size(); k++) p[k] = v;
  }
  return p;
}

// Argument: length of the runs of equal pixels (1: noise, every packet a literal).
void BM_Brun(benchmark::State& state) {
  Screen screen;
  Bytes data = vistrel::tools::BrunData(Picture(1, int(state.range(0))).data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(vistrel::DecodeFLI_Brun(data.data(), uint32_t(data.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * vistrel::FLI_SCREEN_BYTES);
}
BENCHMARK(BM_Brun)->Arg(1)->Arg(4)->Arg(32);

// A delta that changes every line of the screen.
void BM_Lc(benchmark::State& state) {
  Screen screen;
  Bytes before = Picture(2, int(state.range(0)));
  Bytes after = Picture(3, int(state.range(0)));
  Bytes data = vistrel::tools::LcData(before.data(), after.data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(vistrel::DecodeFLI_LC(data.data(), uint32_t(data.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * vistrel::FLI_SCREEN_BYTES);
}
BENCHMARK(BM_Lc)->Arg(1)->Arg(4)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
