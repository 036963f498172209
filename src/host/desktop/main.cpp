// The desktop program's entry: host options, the desktop's commands, then the program's own
// main on an emulated PC standing on the desktop's host.
#include <exception>
#include <string>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "host/desktop/terminal.h"
#include "host/exit_status.h"
#include "host/export/export_interrupt.h"
#include "host/options.h"
#include "host/program_run.h"
#include "inspect/desktop_commands.h"

int main(int argc, char** argv) {
  using namespace vistrel;
  const host::HostCommandLine line = host::TakeHostOptions(argc, argv);
  if (line.done) return *line.done;
  const host::Options& options = line.options;
  const int first_program_arg = line.first_program_arg;

  // The desktop's commands read files through the program on machines of their own.
  if (options.info || options.thumbnail_size != 0) {
    std::vector<std::string> args(argv + first_program_arg, argv + argc);
    try {
      return options.info ? inspect::RunInfo(args, options, options.json)
                          : inspect::RunThumbnail(args, options, options.thumbnail_size);
    } catch (const std::exception& e) {
      host::HostMessage(std::string("internal error: ") + e.what());
      return host::kExitSoftware;
    }
  }

  host::Terminal::CatchInterrupts();
  // The same signals stop an export's encoding after the run.
  host::SetInterruptSource(&host::Terminal::TakeInterrupt);
  return host::RunProgram([&options] { return std::make_unique<host::DesktopMachine>(options); },
                          argc, argv, first_program_arg);
}
