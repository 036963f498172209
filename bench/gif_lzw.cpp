// The GIF export's LZW coder on the two kinds of picture that cost it most, the demo movies' own:
// a 640x480 tunnel of rings (long runs of few indices along each ring) and a 320x200 plasma
// (every index, changing a little from pixel to pixel). "Search" finds where to clear the
// dictionary, as for the first frame of a scene; "Planned" codes with the clears found, as for
// the frames after it. The bytes counter is the coded size.
#include "host/export/gif/gif_lzw.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lib/demo_pictures.h"

namespace {

void Search(benchmark::State& state, std::vector<uint8_t> (*make)()) {
  const std::vector<uint8_t> pixels = make();
  size_t bytes = 0;
  for (auto _ : state) {
    vistrel::host::LzwClears clears;
    bytes = vistrel::host::LzwEncode(pixels.data(), pixels.size(), 8, &clears).size();
  }
  state.counters["bytes"] = double(bytes);
  state.SetItemsProcessed(int64_t(state.iterations() * pixels.size()));
}

void Planned(benchmark::State& state, std::vector<uint8_t> (*make)()) {
  const std::vector<uint8_t> pixels = make();
  vistrel::host::LzwClears clears;
  vistrel::host::LzwEncode(pixels.data(), pixels.size(), 8, &clears);
  size_t bytes = 0;
  for (auto _ : state)
    bytes = vistrel::host::LzwEncodeWith(pixels.data(), pixels.size(), 8, clears).size();
  state.counters["bytes"] = double(bytes);
  state.SetItemsProcessed(int64_t(state.iterations() * pixels.size()));
}

using vistrel::tools::DemoPlasma;
using vistrel::tools::DemoTunnel;
BENCHMARK_CAPTURE(Search, Tunnel, DemoTunnel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Planned, Tunnel, DemoTunnel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, Plasma, DemoPlasma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Planned, Plasma, DemoPlasma)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
