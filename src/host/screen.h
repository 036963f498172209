#pragma once
// Where the emulated display's pictures go: a window (SDL2) or nothing at all (headless). The
// adapter opens the screen when a graphics mode is set, shows the picture of each field as the
// beam starts showing it when it changed, and closes it when text mode returns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/input_sink.h"
#include "host/options.h"

namespace vistrel::host {

// A picture as a CRT shows it: RGB24, top row first, no padding.
struct Picture {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Picture&) const = default;
};

class Screen {
 public:
  virtual ~Screen() = default;
  // A graphics mode of this size was set.
  virtual void open(uint16_t width, uint16_t height) = 0;
  // Text mode: nothing to show.
  virtual void close() = 0;
  virtual void show(const Picture& picture) = 0;
  // The item now on the screen, by its file name (the window's title names it).
  virtual void set_title(const std::string& item) = 0;
  // Window events into the emulated keyboard, mouse and break flag.
  virtual void pump(InputSink& sink) = 0;
};

// No window: pictures go nowhere (they may still be written by the frame writer).
std::unique_ptr<Screen> MakeHeadlessScreen();
// The SDL2 window. Video starts when the first window opens; open() throws DisplayUnavailable
// when it cannot.
std::unique_ptr<Screen> MakeSdlScreen(const Options& options);
// The browser page's canvas (the WebAssembly build only).
std::unique_ptr<Screen> MakePageScreen();

}  // namespace vistrel::host
