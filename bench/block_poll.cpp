// The program's poll loops under the virtual clock: a wait for the next retrace start and a wait
// for a frame's due time, each made read by read (as the loops were) and as the platform's block
// poll, which gives the same reads and the same time.
#include "platform/block_poll.h"

#include <benchmark/benchmark.h>

#include "host/desktop/desktop_host.h"
#include "host/options.h"
#include "input/timer.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

using namespace vistrel;

constexpr uint16_t kStatus = 0x3DA;
constexpr uint8_t kRetrace = 0x08;
constexpr uint32_t kFrameClocks = 5 * 17045;  // five 70 Hz fields, a slow FLI frame

struct Bench {
  Bench() : machine(Options(), {.use_terminal = false, .capture_console = true}) {
    machine.install();
    platform::Regs r;
    r.ax = 0x0013;
    platform::int86(0x10, r);
  }
  static host::Options Options() {
    host::Options o;
    o.headless = true;
    o.virtual_clock = true;
    return o;
  }
  host::DesktopMachine machine;
};

void BM_RetraceStartReadByRead(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    while (platform::inportb(kStatus) & kRetrace) {
    }
    while (!(platform::inportb(kStatus) & kRetrace)) {
    }
  }
}
BENCHMARK(BM_RetraceStartReadByRead);

void BM_RetraceStartBlock(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    platform::ReadPortUntil(kStatus, kRetrace, 0, UINT32_MAX);
    benchmark::DoNotOptimize(platform::ReadPortUntil(kStatus, kRetrace, kRetrace, UINT32_MAX));
  }
}
BENCHMARK(BM_RetraceStartBlock);

uint32_t Left(uint32_t due, uint32_t now) {
  uint32_t ahead = due - now;
  return ahead < 2 * kFrameClocks ? ahead : 0;
}

void BM_FrameWaitReadByRead(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    uint32_t now = Get_Timer();
    const uint32_t due = now + kFrameClocks;
    while (Left(due, now) != 0) now = Get_Timer();
    benchmark::DoNotOptimize(now);
  }
}
BENCHMARK(BM_FrameWaitReadByRead);

void BM_FrameWaitBlock(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    uint32_t now = Get_Timer();
    const uint32_t due = now + kFrameClocks;
    now = platform::ReadTimeUntil(now, Get_Timer, [due](uint32_t t) { return Left(due, t); });
    benchmark::DoNotOptimize(now);
  }
}
BENCHMARK(BM_FrameWaitBlock);

}  // namespace

BENCHMARK_MAIN();
