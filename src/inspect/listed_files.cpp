#include "inspect/listed_files.h"

#include "control/program_watch.h"
#include "host/desktop/desktop_host.h"
#include "inspect/inspect_file.h"
#include "inspect/watched_run.h"
#include "platform/machine.h"

namespace vistrel::inspect {

namespace {

// Takes each file the play list finds and plays none: the run reads no file.
class ListWatch : public ProgramWatch {
 public:
  explicit ListWatch(std::vector<std::string>& files) : files_(files) {}

  void movie(WatchedMovie, uint16_t, uint16_t, uint16_t, uint32_t) override {}
  void frame_loading(uint32_t) override {}
  void frame(uint32_t, uint16_t) override {}
  void chunk(uint16_t) override {}
  void frame_drawn() override {}
  void pass_end() override {}
  void picture_read(uint16_t, uint16_t) override {}
  void picture_drawn() override {}
  bool listed_item(const char* path) override {
    files_.push_back(path);
    return true;
  }
  bool script_item(const char*, const char*, bool) override { return true; }
  bool script_loop(const char*) override { return true; }
  bool script_link(const char*, const char*) override { return true; }

 private:
  std::vector<std::string>& files_;
};

}  // namespace

std::vector<std::string> ListedFiles(const std::string& name, const host::Options& options) {
  std::vector<std::string> files;
  host::DesktopMachine machine(QuietOptions(options),
                               host::DesktopSetup{.use_terminal = false, .capture_console = true});
  ListWatch watch(files);
  // Not found, or a kind no player takes: the name's own report says so.
  RunWatched(machine, watch, {name});
  if (files.empty()) files.push_back(name);
  return files;
}

}  // namespace vistrel::inspect
