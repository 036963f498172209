#pragma once
// One run of the program on a machine of the desktop command's own, with a watcher installed:
// the program starts afresh, is given its command line, and ends as it ends, or where the
// watcher has what it came for.
#include <string>
#include <vector>

#include "control/program_watch.h"
#include "platform/machine.h"

namespace vistrel::inspect {

// Thrown by a watcher to end the run once it has what it came for.
struct WatchDone {};

struct WatchedRun {
  int status = 0;       // the program's exit status; 0 too when the watcher ended the run
  std::string message;  // what the program printed when the status is not 0
};

// `args`: the program's command line after its name.
WatchedRun RunWatched(platform::Machine& machine, ProgramWatch& watch,
                      const std::vector<std::string>& args);

}  // namespace vistrel::inspect
