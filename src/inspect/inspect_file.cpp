// The inspector plays the file through the program itself, with a watcher that counts what the
// players and readers meet and stops the run once the whole file was read: a movie after its
// ring frame, a picture once drawn, a script once read (its items named, not played). So the
// frames and chunks counted, the mode and the memory taken, and the error a damaged file ends
// with are exactly what playing it meets.
#include "inspect/inspect_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "control/fatal_error.h"
#include "control/fatal_message.h"
#include "control/file_types.h"
#include "control/play_params.h"
#include "control/program_watch.h"
#include "display/video_mode.h"
#include "host/desktop/desktop_host.h"
#include "inspect/chunk_names.h"
#include "inspect/program_message.h"
#include "inspect/watched_run.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/decode.h"
#include "platform/machine.h"

namespace vistrel::inspect {

namespace {

constexpr double kClocksPerMs = 1193.182;

// The kind the play list gives a file by its extension; null for none.
const FileKind* KindOfName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  return FileKindOfExtension(path.substr(dot).c_str());
}

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  return text.substr(first);
}

// The parameters of a script's item line: what follows the item's name (the line starts with
// it, as the play list is given it).
std::string ItemParameters(const std::string& line) {
  const size_t end = line.find_first_of(" \t");
  return end == std::string::npos ? "" : line.substr(end);
}

std::string ModeName() {
  char text[64];
  if (current_mode == PLANAR_MODE) {
    std::snprintf(text, sizeof text, "%ux%u, four-plane display on mode 13h", unsigned(driver_xres),
                  unsigned(driver_yres));
  } else if (current_mode == 0x13) {
    std::snprintf(text, sizeof text, "%ux%u, mode 13h", unsigned(driver_xres),
                  unsigned(driver_yres));
  } else {
    std::snprintf(text, sizeof text, "%ux%u, VESA mode %Xh", unsigned(driver_xres),
                  unsigned(driver_yres), unsigned(uint16_t(current_mode)));
  }
  return text;
}

class Watch : public ProgramWatch {
 public:
  explicit Watch(FileReport& report) : report_(report) {}

  void movie(WatchedMovie kind, uint16_t width, uint16_t height, uint16_t frames,
             uint32_t delay_clocks) override {
    movie_ = kind;
    // What the header holds, kept when a damaged movie ends before its first frame is drawn.
    delay_clocks_ = delay_clocks;
    report_.kind = kind == WatchedMovie::FLI ? "FLI" : kind == WatchedMovie::FLC ? "FLC" : "VSL";
    report_.width = width;
    report_.height = height;
    report_.frames = frames;
  }

  void frame_loading(uint32_t number) override { frame_loading_ = number; }

  void frame(uint32_t delay_clocks, uint16_t vsl_type) override {
    if (passes_ > 0) {
      // After the first pass: a ring frame, which FLI and FLC movies end with, is read too;
      // a VSL movie simply starts again.
      if (movie_ == WatchedMovie::VSL || frames_after_pass_ > 0) throw WatchDone{};
      ++frames_after_pass_;
      report_.ring_frame = true;
    }
    if (frames_started_ == 0) TakeSetting();
    ++frames_started_;
    in_frame_ = true;
    palette_changed_ = false;
    if (passes_ == 0) total_clocks_ += delay_clocks;
    if (movie_ == WatchedMovie::VSL) {
      ++report_.chunks[VslFrameName(vsl_type)];
      if (VslFrameChangesPalette(vsl_type)) palette_changed_ = true;
      if (VslFrameIsPlanar(vsl_type)) planar_ = true;
    } else {
      delay_clocks_ = delay_clocks;
    }
  }

  void chunk(uint16_t type) override {
    ++report_.chunks[ChunkName(type)];
    if (ChunkChangesPalette(type)) palette_changed_ = true;
  }

  void frame_drawn() override {
    in_frame_ = false;
    if (palette_changed_) ++report_.palette_frames;
    // The mode is the one the frames are seen in: a VSL movie enters the four-plane display
    // with its first frame of that kind, which may come after direct ones.
    const std::string mode = ModeName();
    if (frames_drawn_++ == 0) {
      report_.mode = mode;
    } else if (!report_.mode.ends_with(mode)) {
      report_.mode += ", then " + mode;
    }
  }

  void pass_end() override {
    if (++passes_ > 1) throw WatchDone{};
    if (movie_ == WatchedMovie::VSL) report_.frames = frames_started_;
  }

  void picture_read(uint16_t width, uint16_t height) override {
    report_.width = width;
    report_.height = height;
    report_.memory = dos_memory_flag ? "DOS memory" : "EMS";
  }

  void picture_drawn() override {
    report_.mode = ModeName();
    throw WatchDone{};
  }

  bool listed_item(const char*) override { return false; }

  bool script_item(const char* text, const char* path, bool found) override {
    report_.script.push_back({ScriptLine::Item, Trimmed(text), found ? path : ""});
    if (!found) {
      report_.problems.push_back(
          {ERR_NOT_FOUND, ProgramMessage(Fatal_Message(ERR_NOT_FOUND, path)), 0});
      return true;
    }
    // Playing the item would read its parameters before anything else: one the program
    // refuses ends the script at this line, with the line's number before the message.
    std::string parameters = ItemParameters(text);
    Parse_Parameters(parameters.data(), 0);
    return true;
  }

  bool script_loop(const char* text) override {
    report_.script.push_back({ScriptLine::Loop, Trimmed(text), ""});
    return true;
  }

  bool script_link(const char* text, const char* path) override {
    report_.script.push_back({ScriptLine::Link, Trimmed(text), path});
    return true;
  }

  // The run ended, by the watcher or by the program. Fills in what follows from the counts.
  void finish() {
    if (!movie_) return;
    if (movie_ == WatchedMovie::VSL) {
      // A VSL movie has no header: its size and its kind of display are known only once a frame
      // was read.
      if (frames_started_ == 0) {
        report_.width = report_.height = 0;
      } else {
        report_.kind = planar_ ? "VSL four-plane" : "VSL direct";
      }
      if (passes_ == 0) report_.frames = frames_started_;
      report_.running_ms = double(total_clocks_) / kClocksPerMs;
      report_.delay_ms = report_.frames == 0 ? 0 : report_.running_ms / report_.frames;
    } else {
      report_.delay_ms = double(delay_clocks_) / kClocksPerMs;
      report_.running_ms = report_.delay_ms * report_.frames;
    }
  }

  // The frame that was being read when the program ended: 0 before the frames were reached.
  // An FLC movie reads them all while it loads, before the first is drawn.
  uint32_t frame_at_end() const {
    if (!movie_) return 0;
    if (frames_started_ == 0 && movie_ == WatchedMovie::FLC) return frame_loading_;
    return in_frame_ ? frames_started_ : frames_started_ + 1;
  }

 private:
  // The first frame is about to be drawn: the mode is set and the movie is where it plays from.
  void TakeSetting() {
    report_.mode = ModeName();
    if (movie_ != WatchedMovie::FLC) {
      report_.memory = "streamed from the file";
    } else if (single_frame) {
      report_.memory = use_XMS_flag ? "streamed from XMS" : "streamed from the file";
    } else {
      report_.memory = dos_memory_flag ? "DOS memory" : "EMS";
    }
  }

  FileReport& report_;
  std::optional<WatchedMovie> movie_;
  uint32_t frames_started_ = 0;
  uint32_t frames_drawn_ = 0;
  uint32_t frame_loading_ = 0;
  uint32_t frames_after_pass_ = 0;
  int passes_ = 0;
  bool in_frame_ = false;
  bool palette_changed_ = false;
  bool planar_ = false;
  uint32_t delay_clocks_ = 0;
  uint64_t total_clocks_ = 0;
};

}  // namespace

host::Options QuietOptions(const host::Options& options) {
  host::Options quiet = options;
  quiet.headless = true;
  quiet.virtual_clock = true;
  quiet.frames_dir.reset();
  quiet.export_file.reset();
  quiet.stop_after_seconds.reset();
  quiet.keys.clear();
  return quiet;
}

FileReport InspectFile(const std::string& path, const host::Options& options) {
  FileReport report;
  // A file the host brought in under a short name is described under the name the user gave.
  const auto given = options.user_names.find(path);
  report.path = given != options.user_names.end() ? given->second : path;
  const FileKind* kind = KindOfName(path);
  report.kind = kind != nullptr ? kind->name : "unknown";

  host::DesktopMachine machine(QuietOptions(options),
                               host::DesktopSetup{.use_terminal = false, .capture_console = true});
  Watch watch(report);
  // A movie plays two passes: the second begins with the ring frame, which only a movie that
  // loops reads. Pictures and scripts take no parameters here.
  const bool movie = kind != nullptr && kind->movie;
  std::vector<std::string> args{path};
  if (movie) args.push_back("L2");
  const WatchedRun run = RunWatched(machine, watch, args);
  if (run.status != 0) report.problems.push_back({run.status, run.message, watch.frame_at_end()});
  watch.finish();
  return report;
}

}  // namespace vistrel::inspect
