// The word-delta packet loop alone, each way of storing this processor has, over every row of the
// FLC benchmark's plasma movie (delta frames of short random packets, most of them repeated
// words): nanoseconds a packet, with the emulated PC, the write window and the row setup left
// out. The rows are written into one row of memory, so the stores stay in the first-level cache
// as a frame's rows mostly do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lib/plasma_movie.h"
#include "movie/word_delta_row.h"

namespace {

using namespace vistrel;

constexpr int FRAMES = 48;
constexpr uint32_t WIDTH = 640;

struct Row {
  uint32_t at;       // the first packet's offset in the movie
  uint32_t packets;  // the row's packet count
};

uint16_t Word(const tools::Bytes& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t Long(const tools::Bytes& b, size_t at) {
  return Word(b, at) | uint32_t(Word(b, at + 2)) << 16;
}

// The rows of every word-delta chunk of our own writer's movie, found by walking its frames.
std::vector<Row> DeltaRows(const tools::Bytes& movie) {
  std::vector<Row> rows;
  for (size_t frame = 128; frame + 16 <= movie.size(); frame += Long(movie, frame)) {
    const uint16_t chunks = Word(movie, frame + 6);
    size_t chunk = frame + 16;
    for (uint16_t c = 0; c < chunks; ++c, chunk += Long(movie, chunk)) {
      if (Word(movie, chunk + 4) != 7) continue;
      size_t at = chunk + 6;
      uint16_t left = Word(movie, at);
      at += 2;
      while (left > 0) {
        const uint16_t w = Word(movie, at);
        at += 2;
        if (w & 0xC000) continue;  // a skip of rows or a last pixel: none in a packet count
        rows.push_back({uint32_t(at), w});
        for (uint16_t p = 0; p < w; ++p) {
          const int8_t n = int8_t(movie[at + 1]);
          at += n < 0 ? 4 : 2 + 2 * size_t(n);
        }
        left--;
      }
    }
  }
  return rows;
}

void Decode(benchmark::State& state, PacketStores stores) {
  const tools::Bytes movie = tools::PlasmaFlc(FRAMES);
  const std::vector<Row> rows = DeltaRows(movie);
  std::vector<uint8_t> row(2048, 0);
  uint64_t packets = 0;
  for (auto _ : state) {
    for (const Row& r : rows) {
      InputCursor in = InputCursor::Over(movie.data() + r.at, uint32_t(movie.size() - r.at));
      WriteCursor out = WriteCursor::Row(row.data(), uint32_t(row.size()), 0, WIDTH);
      packets += WordDeltaPackets(in, out, r.packets, stores);
    }
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_a_packet"] = benchmark::Counter(
      double(packets), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["packets"] = double(packets) / double(state.iterations());
}

void BM_Plain(benchmark::State& state) {
  Decode(state, PacketStores::Plain);
}
BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);

void BM_Wide(benchmark::State& state) {
  if (!HasWidePacketStores()) return state.SkipWithError("no wide packet stores here");
  Decode(state, PacketStores::Wide);
}
BENCHMARK(BM_Wide)->Unit(benchmark::kMillisecond);

void BM_Blocks(benchmark::State& state) {
  if (!HasBlockPacketStores()) return state.SkipWithError("no block packet stores here");
  Decode(state, PacketStores::Blocks);
}
BENCHMARK(BM_Blocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
