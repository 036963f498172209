#include "inspect/thumbnail.h"

#include <optional>

#include "control/fatal_error.h"
#include "control/program_watch.h"
#include "host/desktop/desktop_host.h"
#include "inspect/area_average.h"
#include "inspect/inspect_file.h"
#include "inspect/watched_run.h"
#include "platform/display_adapter_vga.h"
#include "platform/machine.h"

namespace vistrel::inspect {

namespace {

// Long enough for a page flip asked for with the frame to reach the screen at the next retrace.
constexpr uint32_t kSettleMs = 40;

class FirstPictureWatch : public ProgramWatch {
 public:
  FirstPictureWatch(platform::Machine& machine, host::Picture& out)
      : machine_(machine), out_(out) {}

  void movie(WatchedMovie, uint16_t, uint16_t, uint16_t, uint32_t) override {}
  void frame_loading(uint32_t) override {}
  void frame(uint32_t, uint16_t) override {}
  void chunk(uint16_t) override {}
  void frame_drawn() override { take(); }
  void pass_end() override {}
  void picture_read(uint16_t, uint16_t) override {}
  void picture_drawn() override { take(); }
  bool listed_item(const char*) override { return false; }

  // A script's first item that is there is what it shows first; the item's own parameters (a
  // fade-in, a kept screen) would only hide it, so it is taken from the file alone.
  bool script_item(const char*, const char* path, bool found) override {
    if (!found) return true;
    first_item = path;
    throw WatchDone{};
  }
  bool script_loop(const char*) override { return true; }
  bool script_link(const char*, const char*) override { return true; }

  std::optional<std::string> first_item;

 private:
  void take() {
    machine_.wait_ms(kSettleMs);
    if (auto* adapter = dynamic_cast<platform::VgaAdapter*>(&machine_.display())) {
      adapter->tick();
      adapter->picture(out_);
    }
    throw WatchDone{};
  }

  platform::Machine& machine_;
  host::Picture& out_;
};

// The first picture of `path` on a machine with `machine_options`; the script's first item
// that is there in `item` when `path` is a script.
ThumbnailResult PictureOn(const std::string& path, const host::Options& machine_options,
                          host::Picture& picture, std::optional<std::string>& item) {
  host::DesktopMachine machine(machine_options,
                               host::DesktopSetup{.use_terminal = false, .capture_console = true});
  FirstPictureWatch watch(machine, picture);
  const WatchedRun run = RunWatched(machine, watch, {path});
  item = watch.first_item;
  return {run.status, run.message};
}

}  // namespace

ThumbnailResult FirstPicture(const std::string& path, const host::Options& options,
                             host::Picture& picture) {
  picture = {};
  // Only the first frame is wanted: with no EMS and no XMS a movie streams from its file
  // instead of being loaded whole first. What does not fit in DOS memory that way (a large
  // picture, a large movie's frame) is read again as playing reads it, with the memory given.
  host::Options streamed = QuietOptions(options);
  streamed.ems_kib = 0;
  streamed.xms_kib = 0;
  std::optional<std::string> item;
  ThumbnailResult result = PictureOn(path, streamed, picture, item);
  if (result.status == ERR_TOO_LARGE) {
    picture = {};
    result = PictureOn(path, QuietOptions(options), picture, item);
  }
  if (item) return FirstPicture(*item, options, picture);
  return result;
}

host::Picture FitFourByThree(const host::Picture& picture, uint32_t size) {
  return AreaAverage(picture, uint16_t(size), uint16_t((size * 3 + 2) / 4));
}

}  // namespace vistrel::inspect
