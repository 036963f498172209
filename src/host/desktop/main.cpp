// Entry point: host options, then the emulated PC, then the program's own main.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "control/program_exit.h"
#include "control/program_main.h"
#include "host/desktop/terminal.h"
#include "host/display_unavailable.h"
#include "host/export/export.h"
#include "host/export/export_interrupt.h"
#include "host/options.h"
#ifndef __EMSCRIPTEN__
#include "inspect/desktop_commands.h"
#endif
#include "platform/machine.h"
#include "version.h"

namespace {

// Exit statuses of the host, as sysexits.h names them.
constexpr int kExitUsage = 64;
constexpr int kExitUnavailable = 69;
constexpr int kExitSoftware = 70;

void HostMessage(const std::string& text) {
  std::fprintf(stderr, "vistrel: %s\n", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vistrel;
  host::Options options;
  int first_program_arg = argc;
  std::string error;
  if (!host::ParseOptions(argc, argv, options, first_program_arg, error)) {
    HostMessage(error + " (see vistrel --help)");
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(host::Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("vistrel %s\n", VISTREL_VERSION);
    return 0;
  }

#ifndef __EMSCRIPTEN__
  // The desktop's commands read files through the program on machines of their own (the page
  // has no desktop: it only plays).
  if (options.info || options.thumbnail_size != 0) {
    std::vector<std::string> args(argv + first_program_arg, argv + argc);
    try {
      return options.info ? inspect::RunInfo(args, options, options.json)
                          : inspect::RunThumbnail(args, options, options.thumbnail_size);
    } catch (const std::exception& e) {
      HostMessage(std::string("internal error: ") + e.what());
      return kExitSoftware;
    }
  }
#endif

  // The program sees its own command line: its name, then everything after the host options.
  std::vector<char*> program_args{argv[0]};
  for (int i = first_program_arg; i < argc; ++i) program_args.push_back(argv[i]);
  program_args.push_back(nullptr);

  host::Terminal::CatchInterrupts();
  // The same signals stop an export's encoding after the run.
  host::SetInterruptSource(&host::Terminal::TakeInterrupt);
  int status = 0;
  try {
    platform::Machine machine(options);
    machine.install();
    try {
      status = vistrel::main(int(program_args.size() - 1), program_args.data());
    } catch (const ProgramExit& exit) {
      status = exit.code;
    } catch (const platform::RunStopped&) {
      status = 0;  // --stop-after: as if the show had ended there
    }
    status = machine.end_run(status);
    // The program said what it could not find; a DOS path on a drive without a folder is
    // most likely a show written for DOS, and only the host knows the cure.
    if (char drive = machine.dos().unmapped_drive(); drive != '\0' && status != 0) {
      HostMessage(std::string("drive ") + drive +
                  ": has no folder; give it one with --drive=" + drive + ":DIR");
    }
  } catch (const host::ExportFailed& e) {
    HostMessage(e.what());
    return platform::Machine::kExportFailedStatus;
  } catch (const host::DisplayUnavailable& e) {
    HostMessage(e.what());
    return kExitUnavailable;
  } catch (const std::exception& e) {
    HostMessage(std::string("internal error: ") + e.what());
    return kExitSoftware;
  }
  return status;
}
