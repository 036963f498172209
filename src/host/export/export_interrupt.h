#pragma once
// SIGINT, SIGTERM or SIGHUP while an export encodes what the run showed: the one asking wants
// the program to end, not the file, so the encoding stops within a frame and nothing is left.
#include <stdexcept>

namespace vistrel::host {

class ExportInterrupted : public std::runtime_error {
 public:
  ExportInterrupted() : std::runtime_error("interrupted") {}
};

// Where the signals are noted: the host that catches them gives the export a function that
// returns the signal noted since its last call, or 0.
using InterruptSource = int (*)();
void SetInterruptSource(InterruptSource take);

// Throws ExportInterrupted when one of those signals has arrived since it was last looked for.
// On a thread that ignores them it does nothing: the signal stays noted for the run, which
// turns it into a break.
void StopIfInterrupted();

// For the thread that encodes while the run plays: a signal then is the run's to act on.
void IgnoreInterruptsOnThisThread();

}  // namespace vistrel::host
