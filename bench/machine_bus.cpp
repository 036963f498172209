// What the emulated PC's services cost the host: a port access, the players' time stamp read,
// an EMS window move and an XMS frame move.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/desktop/desktop_host.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/runtime.h"

namespace {

using namespace vistrel::platform;

// The machine must be installed before the first port access or interrupt, as those free functions
// take no machine argument. Each benchmark makes its own, so memory allocated in one does not
// carry over.
struct Bench {
  Bench() : machine(Options(), vistrel::host::DesktopSetup{false, true}) { machine.install(); }
  static vistrel::host::Options Options() {
    vistrel::host::Options o;
    o.headless = true;
    o.virtual_clock = true;
    return o;
  }
  vistrel::host::DesktopMachine machine;
};

void BM_PortRead(benchmark::State& state) {
  Bench b;
  for (auto _ : state) benchmark::DoNotOptimize(inportb(0x40));
}
BENCHMARK(BM_PortRead);

void BM_TimeStamp(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    Regs r;
    r.set_ah(0);
    int86(0x1A, r);
    // Latches timer channel 0, so that both byte reads belong to one count although the counter
    // runs on.
    outportb(0x43, 0x06);
    uint16_t count = uint16_t(inportb(0x40) | (inportb(0x40) << 8));
    // The counter runs down, so 65536 - count is the time since the tick: dx 2 and count 65535
    // give 131073. The modulo turns a count of 0 into 0, not a whole extra tick.
    benchmark::DoNotOptimize(uint32_t(r.dx) * 65536 + uint32_t((65536 - count) % 65536));
  }
}
BENCHMARK(BM_TimeStamp);

void BM_EmsWindowMove(benchmark::State& state) {
  Bench b;
  Regs alloc;
  alloc.set_ah(0x43);
  alloc.bx = 64;
  int86(0x67, alloc);
  uint16_t first = 0;
  for (auto _ : state) {
    for (uint8_t i = 0; i < 4; ++i) {
      Regs r;
      r.set_ah(0x44);
      r.set_al(i);
      // Logical pages wrap within the 64 allocated: from first = 63 the window holds 63, 0, 1, 2.
      r.bx = uint16_t((first + i) % 64);
      r.dx = alloc.dx;
      int86(0x67, r);
    }
    // A step of 3 under a window of 4 maps one page again, in another place: 0-3, then 3-6.
    first = uint16_t(first + 3);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 4 * 16384);
}
BENCHMARK(BM_EmsWindowMove);

void BM_XmsMoveFrame(benchmark::State& state) {
  Bench b;
  Regs r;
  r.ax = 0x4310;
  int86(0x2F, r);
  FarPtr entry = make_far(r.es, r.bx);
  Regs alloc;
  alloc.set_ah(0x09);
  alloc.dx = 1024;
  call_far(entry, alloc);
  uint8_t* conv = farmalloc(64000);
  uint8_t record[16] = {};
  uint32_t length = 64000;
  uint32_t far = make_far(FP_SEG(conv), FP_OFF(conv));
  // Length at offset 0 and source address at 6, low byte first: 64000 is stored as 00 FA 00 00.
  // The source handle at 4 stays 0, which means conventional memory.
  for (int i = 0; i < 4; ++i) {
    record[i] = uint8_t(length >> (8 * i));
    record[6 + i] = uint8_t(far >> (8 * i));
  }
  record[10] = uint8_t(alloc.dx);
  for (auto _ : state) {
    Regs move;
    move.set_ah(0x0B);
    move.buffer = record;
    call_far(entry, move);
    benchmark::DoNotOptimize(move.ax);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * length);
}
BENCHMARK(BM_XmsMoveFrame);

}  // namespace

BENCHMARK_MAIN();
