#include "host/web/page_sleep.h"

#include <emscripten.h>

namespace vistrel::host::web {

namespace {

// How long the program may keep the thread before it hands it back.
constexpr double kBusySliceMs = 30.0;
double last_yield_ms = 0.0;

}  // namespace

// A timer sleeps for whole milliseconds, and browsers hold a chain of timers to 4 ms or more:
// a wait of nothing only lets the page's pending work run (a message to itself comes back at
// once); any other wait, the idle between polls included, takes at least a timer's turn. A
// program spinning close to a retrace does not idle, and a retrace slept through is still
// reported by the next read.
EM_ASYNC_JS(void, vistrel_page_sleep, (double ms), { await Module.vistrelHost.sleep(ms); });

void PageSleep(uint64_t ns) {
  vistrel_page_sleep(double(ns) / 1e6);
  last_yield_ms = emscripten_get_now();
}

void YieldWhenBusy() {
  if (emscripten_get_now() - last_yield_ms < kBusySliceMs) return;
  PageSleep(0);
}

}  // namespace vistrel::host::web
