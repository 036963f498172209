/*
 * Builds the desktop's parts from the options, then joins keys from the terminal and the window
 * into one sink; frames, export and screen stay null unless asked for, so later code tests for
 * them.
 */
#include "host/desktop/desktop_host.h"

#include "host/desktop/frame_writer.h"
#include "host/desktop/real_clock.h"
#include "host/desktop/sdl_screen.h"
#include "host/stdout_console.h"
#include "host/virtual_clock.h"

namespace vistrel::host {

DesktopHost::DesktopHost(const Options& options, DesktopSetup setup)
    : terminal_(setup.use_terminal) {
  if (options.virtual_clock) {
    clock_ = std::make_unique<VirtualClock>();
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  console_ = std::make_unique<StdoutConsole>(setup.capture_console);
  // Made at once, so that a file that cannot be written is refused before the run.
  if (options.export_file) export_ = MakeExport(options);
  if (options.frames_dir) frames_ = std::make_unique<FrameWriter>(*options.frames_dir);
  if (!options.headless) screen_ = MakeSdlScreen(options);
  // Must come last: the fan-out takes raw pointers to the parts as they stand now, so one made
  // later would get no pictures.
  connect();
}

void DesktopHost::poll(InputSink& sink) {
  terminal_.poll(sink);
  if (screen_) screen_->pump(sink);
}

int DesktopHost::take_interrupt() {
  return Terminal::TakeInterrupt();
}

bool DesktopHost::keys_possible(bool window_counts) const {
  // Headless there is no window, so only an active terminal can give keys, whatever
  // `window_counts` says.
  return terminal_.active() || (window_counts && screen_);
}

void DesktopHost::restore() {
  terminal_.restore();
}

}  // namespace vistrel::host
