// The GIF export's LZW coder on the two kinds of picture that cost it most: a 640x480 tunnel of
// rings (long runs of few indices along each ring) and a 320x200 plasma (every index, changing
// a little from pixel to pixel). "Search" finds where to clear the dictionary, as for the first
// frame of a scene; "Planned" codes with the clears found, as for the frames after it. The
// bytes counter is the coded size.
#include "host/export/gif_lzw.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Tunnel() {
  std::vector<uint8_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const double r = std::hypot(x - 320, y - 240) + 1.0;
      const double a = std::atan2(y - 240, x - 320);
      pixels[size_t(y) * 640 + x] = uint8_t(int(4800.0 / r + a * 384.0 / M_PI + 768.0) & 255);
    }
  return pixels;
}

std::vector<uint8_t> Plasma() {
  std::vector<uint8_t> pixels(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const double v = std::sin(x / 16.0) + std::sin(y / 8.0) + std::sin((x + y) / 16.0) +
                       std::sin(std::hypot(x - 160, y - 100) / 8.0);
      pixels[size_t(y) * 320 + x] = uint8_t(int((v + 4.0) * 32.0) & 255);
    }
  return pixels;
}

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

BENCHMARK_CAPTURE(Search, Tunnel, Tunnel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Planned, Tunnel, Tunnel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, Plasma, Plasma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Planned, Plasma, Plasma)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
