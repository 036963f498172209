// What the display costs at each field whose picture changed, on a 640x480 256-colour screen:
// the picture brought up to date and compared with the one before, then handed to an output
// that keeps nothing. A movie frame that redraws a band of rows, one that redraws every row, and
// a palette change alone (a colour cycle or a fade step).
#include <benchmark/benchmark.h>

#include <memory>

#include "host/picture_output.h"
#include "host/virtual_clock.h"
#include "platform/display_adapter_vga.h"
#include "platform/pc.h"

namespace {

using namespace vistrel;

class CountingOutput : public host::PictureOutput {
 public:
  bool takes_pictures() const override { return true; }
  bool takes_indices() const override { return indices; }
  bool shows_titles() const override { return false; }
  void graphics_mode(uint16_t, uint16_t) override {}
  void text_mode(uint64_t) override {}
  void picture(const host::Picture& p, uint64_t) override {
    ++pictures;
    benchmark::DoNotOptimize(p.rgb.data());
  }
  void title(const std::string&) override {}
  bool indices = false;
  int64_t pictures = 0;
};

enum Change { kBandOfRows, kEveryRow, kPalette };

struct FieldBench {
  explicit FieldBench(bool indices) {
    output.indices = indices;
    platform::install(&pc);
    adapter = std::make_unique<platform::VgaAdapter>(pc, options, clock, &output);
    platform::Regs r;
    r.ax = 0x4F02;
    r.bx = 0x101;
    pc.int86(0x10, r);
    for (uint16_t bank = 0; bank < 5; ++bank) Fill(bank, uint8_t(bank));
    Palette(0);
    NextField();
  }
  ~FieldBench() {
    adapter.reset();
    platform::install(nullptr);
  }
  void Bank(uint16_t bank) {
    platform::Regs w;
    w.ax = 0x4F05;
    w.dx = bank;
    pc.int86(0x10, w);
  }
  void Fill(uint16_t bank, uint8_t seed, uint32_t bytes = 0x10000) {
    Bank(bank);
    uint8_t* window = platform::MK_FP(0xA000, 0);
    for (uint32_t i = 0; i < bytes; ++i) window[i] = uint8_t(i * 13 + seed);
  }
  void Palette(int step) {
    pc.out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) pc.out(0x3C9, uint8_t((i + step) * 7 % 64));
  }
  void NextField() {
    clock.wait_until(adapter->card().status.next_field_after(clock.now_ns()) + 1);
    adapter->tick();
  }

  platform::Pc pc;
  host::VirtualClock clock;
  host::Options options;
  CountingOutput output;
  std::unique_ptr<platform::VgaAdapter> adapter;
};

void BM_FieldPicture(benchmark::State& state) {
  const auto change = Change(state.range(0));
  FieldBench b(state.range(1) != 0);
  int step = 0;
  for (auto _ : state) {
    ++step;
    switch (change) {
      case kBandOfRows:  // 60 rows, as a ball moving over a still background
        b.Fill(0, uint8_t(step), 60 * 640);
        break;
      case kEveryRow:
        for (uint16_t bank = 0; bank < 5; ++bank) b.Fill(bank, uint8_t(step + bank));
        break;
      case kPalette:
        b.Palette(step);
        break;
    }
    b.NextField();
  }
  if (b.output.pictures < int64_t(state.iterations())) state.SkipWithError("a picture was lost");
}
BENCHMARK(BM_FieldPicture)
    ->ArgNames({"change", "indices"})
    ->ArgsProduct({{kBandOfRows, kEveryRow, kPalette}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
