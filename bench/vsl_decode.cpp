// VSL decoding on the emulated PC: frames per second for each frame kind on a 320x200 movie (a
// ball moving over a plasma, so the delta kinds change a small part of each picture), and the
// cost of one ShowPlanarFrame, the whole-picture path of the four-plane display.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "lib/vsl_codes.h"
#include "memory/memory.h"
#include "movie/decode_vsl.h"
#include "movie/planar.h"
#include "platform/machine.h"

namespace {

using namespace vistrel;
using tools::Bytes;

constexpr int FRAMES = 16;

struct Display {
  Display() {
    machine = bench::QuietMachine();
    bench::FreshProgram(false);
    SetVideoMode(0x13);
  }
  ~Display() { ResetMemory(); }
  std::unique_ptr<platform::Machine> machine;
};

Bytes Picture(int f) {
  Bytes p(64000);
  const double t = f * 2.0 * M_PI / FRAMES;
  const int bx = 160 + int(120 * std::sin(t)), by = 100 + int(60 * std::cos(t));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double v = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0);
      p[y * 320 + x] = uint8_t(int((v + 3.0) * 40.0) & 255);
      if ((x - bx) * (x - bx) + (y - by) * (y - by) < 400) p[y * 320 + x] = uint8_t(255 - f);
    }
  }
  return p;
}

std::vector<Bytes> Movie() {
  std::vector<Bytes> pictures;
  for (int f = 0; f < FRAMES; ++f) pictures.push_back(Picture(f));
  return pictures;
}

void Rate(benchmark::State& state) {
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Argument: the frame kind. Kinds 0 to 2 are timed as the four-plane player draws them (into the
// linear picture, then ShowPlanarFrame); the direct forms cost the same less that conversion.
void BM_VslKind(benchmark::State& state) {
  Display display;
  Init_Planar();
  const int kind = int(state.range(0));
  const std::vector<Bytes> pictures = Movie();
  std::vector<Bytes> data;
  for (int f = 0; f < FRAMES; ++f) {
    const Bytes& now = pictures[f];
    const Bytes& before = pictures[(f + FRAMES - 1) % FRAMES];
    const Bytes& two_before = pictures[(f + FRAMES - 2) % FRAMES];
    switch (kind) {
      case 0:
        data.push_back(now);
        break;
      case 1:
        data.push_back(tools::VslRllData(now.data()));
        break;
      case 2:
        data.push_back(tools::VslDeltaData(before.data(), now.data()));
        break;
      case 4:
        data.push_back(tools::VslDelta4Data(two_before.data(), now.data()));
        break;
      case 5:
        data.push_back(tools::VslPlanesData(now.data()));
        break;
      default:
        data.push_back(tools::VslRll4Data(now.data()));
        break;
    }
  }
  Bytes linear = pictures[FRAMES - 1];
  int f = 0;
  for (auto _ : state) {
    const Bytes& d = data[f];
    const uint32_t size = uint32_t(d.size());
    switch (kind) {
      case 0:
        std::copy(d.begin(), d.end(), linear.begin());
        ShowPlanarFrame(linear.data(), default_palette, 1);
        break;
      case 1:
        DecodeRLL(d.data(), size, linear.data());
        ShowPlanarFrame(linear.data(), default_palette, 1);
        break;
      case 2:
        DecodeDelta(d.data(), size, linear.data());
        ShowPlanarFrame(linear.data(), default_palette, 1);
        break;
      case 4:
        DecodeDelta4(d.data(), size);
        break;
      case 5:
        ShowPlanarFrame(d.data(), default_palette, 0);
        break;
      default:
        DecodeRLL4(d.data(), size);
        break;
    }
    f = (f + 1) % FRAMES;
  }
  Rate(state);
}
BENCHMARK(BM_VslKind)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond);

// The linear decoders alone, into a plain buffer (the direct kinds 1 and 2 without the screen).
void BM_VslLinearDecode(benchmark::State& state) {
  const std::vector<Bytes> pictures = Movie();
  std::vector<Bytes> data;
  for (int f = 0; f < FRAMES; ++f) {
    data.push_back(
        state.range(0) == 1
            ? tools::VslRllData(pictures[f].data())
            : tools::VslDeltaData(pictures[(f + FRAMES - 1) % FRAMES].data(), pictures[f].data()));
  }
  Bytes linear(64000);
  int f = 0;
  for (auto _ : state) {
    const Bytes& d = data[f];
    if (state.range(0) == 1) {
      benchmark::DoNotOptimize(DecodeRLL(d.data(), uint32_t(d.size()), linear.data()));
    } else {
      benchmark::DoNotOptimize(DecodeDelta(d.data(), uint32_t(d.size()), linear.data()));
    }
    f = (f + 1) % FRAMES;
  }
  Rate(state);
}
BENCHMARK(BM_VslLinearDecode)->Arg(1)->Arg(2);

void BM_ShowPlanarFrame(benchmark::State& state) {
  Display display;
  Init_Planar();
  const Bytes picture = Picture(3);
  for (auto _ : state) ShowPlanarFrame(picture.data(), default_palette, 1);
  Rate(state);
}
BENCHMARK(BM_ShowPlanarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
