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
#include "host/user_files.h"
#include "inspect/desktop_commands.h"

int main(int argc, char** argv) {
  using namespace vistrel;
  const host::HostCommandLine line = host::TakeHostOptions(argc, argv);
  if (line.done) return *line.done;
  // The files the user gave may add drives and names to the options.
  host::Options options = line.options;
  const int first_program_arg = line.first_program_arg;

  // The desktop's commands read files through the program on machines of their own.
  if (options.info || options.thumbnail_size != 0) {
    const std::vector<std::string> args = host::InspectedNames(
        {argv + first_program_arg, argv + argc}, options, options.thumbnail_size != 0);
    try {
      return options.info ? inspect::RunInfo(args, options, options.json)
                          : inspect::RunThumbnail(args, options, options.thumbnail_size);
    } catch (const std::exception& e) {
      host::HostMessage(std::string("internal error: ") + e.what());
      return host::kExitSoftware;
    }
  }

  // A file DOS could not name as the user gave it is brought in under a short name first.
  std::vector<std::string> given =
      host::ProgramArgs({argv + first_program_arg, argv + argc}, options);
  std::vector<char*> program_argv{argv[0]};
  for (std::string& arg : given) program_argv.push_back(arg.data());
  program_argv.push_back(nullptr);

  host::Terminal::CatchInterrupts();
  // The same signals stop an export, during the run or after it.
  host::SetInterruptSource(&host::Terminal::TakeInterrupt, &host::Terminal::AnyInterrupt);
  return host::RunProgram([&options] { return std::make_unique<host::DesktopMachine>(options); },
                          int(program_argv.size() - 1), program_argv.data(), 1);
}
