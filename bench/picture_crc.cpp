// The frames log's CRC-32 of a 640x480 picture: over its RGB bytes (Crc32), and from its colour
// registers and palette (IndexedCrc), as a movie's frames and as a fade's pictures have them.
// Each reports the RGB bytes it covers a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/crc32.h"
#include "host/indexed_crc.h"

namespace {

using namespace vistrel;

host::Picture Busy() {
  host::Picture p{640, 480, std::vector<uint8_t>(640 * 480 * 3)};
  p.indices.resize(640 * 480);
  p.palette.resize(768);
  for (size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = uint8_t(i * 7 % 64 * 4);
  for (size_t i = 0; i < p.indices.size(); ++i) {
    p.indices[i] = uint8_t(i / 3 * 13 + i / 640);
    for (int c = 0; c < 3; ++c) p.rgb[3 * i + c] = p.palette[3 * p.indices[i] + c];
  }
  return p;
}

void BM_Crc32OfTheBytes(benchmark::State& state) {
  const host::Picture p = Busy();
  for (auto _ : state) benchmark::DoNotOptimize(host::Crc32(p.rgb.data(), p.rgb.size()));
  state.SetBytesProcessed(int64_t(state.iterations() * p.rgb.size()));
}
BENCHMARK(BM_Crc32OfTheBytes);

// Every picture with other registers (a movie's frames), the palette kept or changed.
void IndexedCrcNewRegisters(benchmark::State& state, bool new_palette) {
  host::Picture pictures[2] = {Busy(), Busy()};
  pictures[1].indices[1000] ^= 1;
  pictures[1].rgb = {};  // not read
  host::IndexedCrc crc;
  size_t n = 0;
  for (auto _ : state) {
    host::Picture& p = pictures[++n % 2];
    if (new_palette) p.palette[n % 768] ^= 4;
    benchmark::DoNotOptimize(crc(p));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * pictures[0].rgb.size()));
}
BENCHMARK_CAPTURE(IndexedCrcNewRegisters, palette_kept, false);
BENCHMARK_CAPTURE(IndexedCrcNewRegisters, new_palette, true);

// The registers kept, a new palette each picture (a fade, a colour cycle).
void BM_IndexedCrcNewPaletteOnly(benchmark::State& state) {
  host::Picture p = Busy();
  host::IndexedCrc crc;
  size_t n = 0;
  for (auto _ : state) {
    p.palette[++n % 768] ^= 4;
    benchmark::DoNotOptimize(crc(p));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * p.rgb.size()));
}
BENCHMARK(BM_IndexedCrcNewPaletteOnly);

}  // namespace

BENCHMARK_MAIN();
