#pragma once
// What every flavour's entry does around its own assembly: the host options first, then the
// program's own main on an emulated PC standing on the flavour's host, then what the host owes
// once the run is over.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/hosted_machine.h"
#include "host/options.h"

namespace vistrel::host {

// A line on standard error, prefixed "vistrel: ".
void HostMessage(const std::string& text);
// The command line as the host reads it: its options, where the program's own part begins, and
// the exit status when nothing is left to run (a bad option, its message written; --help or
// --version, their text written).
struct HostCommandLine {
  Options options;
  int first_program_arg = 0;
  std::optional<int> done;
};
HostCommandLine TakeHostOptions(int argc, char** argv);
// Runs the program's main on the machine `build` makes, with the program's own command line
// (argv[0], then what follows the host options). Returns the status the process ends with.
int RunProgram(const std::function<std::unique_ptr<HostedMachine>()>& build, int argc, char** argv,
               int first_program_arg);

}  // namespace vistrel::host
