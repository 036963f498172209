#pragma once
// SIGINT, SIGTERM or SIGHUP while an export is made: the one asking wants the program to end,
// not the file. During the run the signal is a break, as for any run; the export then leaves no
// file, and after the run the encoding stops within a frame and nothing is left either.
#include <stdexcept>

namespace vistrel::host {

class ExportInterrupted : public std::runtime_error {
 public:
  ExportInterrupted() : std::runtime_error("interrupted") {}
};

// Where the signals are noted: the host that catches them gives the export a function that
// returns the signal noted since its last call, or 0, and one that returns any signal noted
// since the start (taken by the run or not), or 0.
using InterruptSource = int (*)();
void SetInterruptSource(InterruptSource take, InterruptSource any);

// True when one of those signals has arrived since the start of the program.
bool AnyInterrupt();

// Throws ExportInterrupted when one of those signals has arrived since it was last looked for.
// On a thread that ignores them it does nothing: the signal stays noted for the run, which
// turns it into a break.
void StopIfInterrupted();

// For the thread that encodes while the run plays: a signal then is the run's to act on.
void IgnoreInterruptsOnThisThread();

}  // namespace vistrel::host
