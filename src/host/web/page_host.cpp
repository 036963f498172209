/*
 * Chooses and makes the host's parts from the options, then calls connect once they are all in
 * place. Later polls go straight to the screen.
 */
#include "host/web/page_host.h"

#include "host/export/gif/gif_export.h"
#include "host/stdout_console.h"
#include "host/virtual_clock.h"
#include "host/web/page_clock.h"
#include "host/web/page_frame_log.h"
#include "host/web/page_screen.h"

namespace vistrel::host::web {

PageHost::PageHost(const Options& options) {
  if (options.virtual_clock) {
    clock_ = std::make_unique<VirtualClock>();
  } else {
    clock_ = std::make_unique<PageClock>();
  }
  console_ = std::make_unique<StdoutConsole>(false);
  if (options.export_file) export_ = std::make_unique<GifExport>(*options.export_file);
  if (options.frames_dir) frames_ = std::make_unique<PageFrameLog>();
  if (!options.headless) screen_ = MakePageScreen();
  connect();
}

// A headless run has no screen, so a poll then brings no events.
void PageHost::poll(InputSink& sink) {
  if (screen_) screen_->pump(sink);
}

}  // namespace vistrel::host::web
