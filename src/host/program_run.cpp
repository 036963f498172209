#include "host/program_run.h"

#include <cstdio>
#include <exception>

#include "control/program_exit.h"
#include "control/program_main.h"
#include "host/display_unavailable.h"
#include "host/exit_status.h"
#include "host/export/export.h"
#include "version.h"

namespace vistrel::host {

void HostMessage(const std::string& text) {
  std::fprintf(stderr, "vistrel: %s\n", text.c_str());
}

HostCommandLine TakeHostOptions(int argc, char** argv) {
  HostCommandLine line;
  line.first_program_arg = argc;
  std::string error;
  if (!ParseOptions(argc, argv, line.options, line.first_program_arg, error)) {
    HostMessage(error + " (see vistrel --help)");
    line.done = kExitUsage;
  } else if (line.options.help) {
    std::fputs(Usage().c_str(), stdout);
    line.done = 0;
  } else if (line.options.version) {
    std::printf("vistrel %s\n", VISTREL_VERSION);
    line.done = 0;
  }
  return line;
}

int RunProgram(const std::function<std::unique_ptr<HostedMachine>()>& build, int argc, char** argv,
               int first_program_arg) {
  // The program sees its own command line: its name, then everything after the host options.
  std::vector<char*> program_args{argv[0]};
  for (int i = first_program_arg; i < argc; ++i) program_args.push_back(argv[i]);
  program_args.push_back(nullptr);

  int status = 0;
  try {
    std::unique_ptr<HostedMachine> machine = build();
    machine->install();
    try {
      status = vistrel::main(int(program_args.size() - 1), program_args.data());
    } catch (const ProgramExit& exit) {
      status = exit.code;
    } catch (const platform::RunStopped&) {
      status = 0;  // --stop-after: as if the show had ended there
    }
    machine->end_run();
    status = machine->host().finish(status, machine->end_ns(), !machine->quit_taken());
    // The program said what it could not find; a DOS path on a drive without a folder is
    // most likely a show written for DOS, and only the host knows the cure.
    if (char drive = machine->dos().unmapped_drive(); drive != '\0' && status != 0) {
      HostMessage(std::string("drive ") + drive +
                  ": has no folder; give it one with --drive=" + drive + ":DIR");
    }
  } catch (const ExportFailed& e) {
    HostMessage(e.what());
    return AssembledHost::kExportFailedStatus;
  } catch (const DisplayUnavailable& e) {
    HostMessage(e.what());
    return kExitUnavailable;
  } catch (const std::exception& e) {
    HostMessage(std::string("internal error: ") + e.what());
    return kExitSoftware;
  }
  return status;
}

}  // namespace vistrel::host
