#pragma once
// Where a flavour of host shows the emulated display's pictures: the desktop's window (SDL2) or
// the page's canvas. It opens when a graphics mode is set, shows each changed picture as the
// beam starts showing it, and closes when text mode returns; its events go to the emulated
// keyboard, mouse and break flag.
#include <cstdint>
#include <string>

#include "host/input_sink.h"
#include "host/picture.h"

namespace vistrel::host {

class Screen {
 public:
  virtual ~Screen() = default;
  // A graphics mode of this size was set.
  virtual void open(uint16_t width, uint16_t height) = 0;
  // Text mode: nothing to show.
  virtual void close() = 0;
  virtual void show(const Picture& picture) = 0;
  // True when it wants the pictures with their colour registers and palette (Picture).
  virtual bool takes_indices() const { return false; }
  // False when it shows a picture that carries its registers from them alone.
  virtual bool takes_rgb() const { return true; }
  // The item now on the screen, by its file name (the window's title names it).
  virtual void set_title(const std::string& item) = 0;
  // Window events into the emulated keyboard, mouse and break flag.
  virtual void pump(InputSink& sink) = 0;
};

}  // namespace vistrel::host
