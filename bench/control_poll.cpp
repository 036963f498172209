// What the players pay per frame for looking at the controls and the clock: one
// Get_Runtime_Command pass with the mouse driver present, and Get_Timer.
#include <benchmark/benchmark.h>

#include "control/program_state.h"
#include "host/desktop/desktop_host.h"
#include "host/options.h"
#include "input/control_keys.h"
#include "input/timer.h"
#include "platform/machine.h"

namespace {

vistrel::host::Options BenchOptions() {
  vistrel::host::Options options;
  options.headless = true;
  options.virtual_clock = true;
  return options;
}

void BM_GetRuntimeCommand(benchmark::State& state) {
  vistrel::host::DesktopMachine machine(BenchOptions(),
                                        {.use_terminal = false, .capture_console = true});
  machine.install();
  vistrel::ResetControlKeys();
  for (auto _ : state) benchmark::DoNotOptimize(vistrel::Get_Runtime_Command(vistrel::GRC_LATCH));
}
BENCHMARK(BM_GetRuntimeCommand);

void BM_GetTimer(benchmark::State& state) {
  vistrel::host::DesktopMachine machine(BenchOptions(),
                                        {.use_terminal = false, .capture_console = true});
  machine.install();
  for (auto _ : state) benchmark::DoNotOptimize(vistrel::Get_Timer());
}
BENCHMARK(BM_GetTimer);

}  // namespace

BENCHMARK_MAIN();
