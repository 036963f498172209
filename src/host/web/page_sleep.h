#pragma once
// The program runs on the page's own thread. Every wait hands the thread back to the page
// (through Asyncify, which unwinds the program's stack and rewinds it when the wait is over),
// so that the page draws, takes keys and stays responsive.
#include <cstdint>

namespace vistrel::host::web {

// Gives the page the thread for about `ns` nanoseconds.
void PageSleep(uint64_t ns);
// A run that never waits (the emulated clock) still gives the page the thread every few
// milliseconds, so that pictures appear and the page answers while it runs.
void YieldWhenBusy();

}  // namespace vistrel::host::web
