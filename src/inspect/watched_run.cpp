/*
 * Runs the whole program inside the caller's process and turns a ProgramExit exception into a
 * returned status and message. The global program_watch holds the watcher only during the run, so
 * a nested run would clear the outer one's.
 */
#include "inspect/watched_run.h"

#include "control/program_exit.h"
#include "control/program_main.h"
#include "inspect/fresh_program.h"
#include "inspect/program_message.h"

namespace vistrel::inspect {

namespace {

// The watcher is taken away however the run ends.
struct Installed {
  explicit Installed(ProgramWatch& watch) { program_watch = &watch; }
  ~Installed() { program_watch = nullptr; }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
};

}  // namespace

WatchedRun RunWatched(platform::Machine& machine, ProgramWatch& watch,
                      const std::vector<std::string>& args) {
  machine.install();
  ResetWholeProgram();
  std::vector<std::string> words{"VISTREL"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `words`, which must not change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  WatchedRun run;
  Installed installed(watch);
  try {
    // A plain return, like WatchDone, leaves status 0 and no message; main's own return value is
    // dropped.
    main(int(words.size()), argv.data());
  } catch (const ProgramExit& exit) {
    run.status = exit.code;
    if (exit.code != 0) run.message = ProgramMessage(machine.console().captured());
  } catch (const WatchDone&) {
  }
  return run;
}

}  // namespace vistrel::inspect
