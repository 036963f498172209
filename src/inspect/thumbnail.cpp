#include "inspect/thumbnail.h"

#include <cctype>
#include <optional>

#include "control/program_exit.h"
#include "control/program_main.h"
#include "control/program_watch.h"
#include "host/desktop/desktop_host.h"
#include "inspect/fresh_program.h"
#include "inspect/inspect_file.h"
#include "platform/display_adapter_vga.h"
#include "platform/machine.h"

namespace vistrel::inspect {

namespace {

// Thrown by the watcher once it holds what it came for.
struct Taken {};

// Long enough for a page flip asked for with the frame to reach the screen at the next retrace.
constexpr uint32_t kSettleMs = 40;

class FirstPictureWatch : public ProgramWatch {
 public:
  FirstPictureWatch(platform::Machine& machine, host::Picture& out)
      : machine_(machine), out_(out) {}

  void movie(WatchedMovie, uint16_t, uint16_t, uint16_t) override {}
  void frame_loading(uint32_t) override {}
  void frame(uint32_t, uint16_t) override {}
  void chunk(uint16_t) override {}
  void frame_drawn() override { take(); }
  void pass_end() override {}
  void picture_read(uint16_t, uint16_t) override {}
  void picture_drawn() override { take(); }

  // A script's first item that is there is what it shows first; the item's own parameters (a
  // fade-in, a kept screen) would only hide it, so it is taken from the file alone.
  bool script_item(const char*, const char* path, bool found) override {
    if (!found) return true;
    first_item = path;
    throw Taken{};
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
    throw Taken{};
  }

  platform::Machine& machine_;
  host::Picture& out_;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

ThumbnailResult FirstPicture(const std::string& path, const host::Options& options,
                             host::Picture& picture) {
  picture = {};
  // Only the first frame is wanted: with no EMS and no XMS a large movie streams from its file
  // instead of being loaded whole first.
  host::Options quiet = QuietOptions(options);
  quiet.ems_kib = 0;
  quiet.xms_kib = 0;
  ThumbnailResult result;
  std::optional<std::string> item;
  {
    host::DesktopMachine machine(
        quiet, host::DesktopSetup{.use_terminal = false, .capture_console = true});
    machine.install();
    ResetWholeProgram();
    FirstPictureWatch watch(machine, picture);
    program_watch = &watch;
    std::string program_name = "VISTREL", file = path;
    char* argv[] = {program_name.data(), file.data(), nullptr};
    try {
      main(2, argv);
    } catch (const ProgramExit& exit) {
      result.status = exit.code;
      if (exit.code != 0) result.message = Trimmed(machine.console().captured());
    } catch (const Taken&) {
    }
    program_watch = nullptr;
    item = watch.first_item;
  }
  if (item) return FirstPicture(*item, options, picture);
  return result;
}

host::Picture FitFourByThree(const host::Picture& picture, uint32_t size) {
  host::Picture out;
  out.width = uint16_t(size);
  out.height = uint16_t((size * 3 + 2) / 4);
  out.rgb.resize(size_t(out.width) * out.height * 3);
  if (picture.width == 0 || picture.height == 0) return out;
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint32_t sy = uint32_t((uint64_t(2 * y + 1) * picture.height) / (2 * out.height));
    for (uint32_t x = 0; x < out.width; ++x) {
      const uint32_t sx = uint32_t((uint64_t(2 * x + 1) * picture.width) / (2 * out.width));
      const uint8_t* from = &picture.rgb[(size_t(sy) * picture.width + sx) * 3];
      uint8_t* to = &out.rgb[(size_t(y) * out.width + x) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return out;
}

}  // namespace vistrel::inspect
