#pragma once
// Where the emulated display hands its pictures: one call for each field whose picture changed,
// with the emulated time the beam started showing it. What becomes of them (a window, --frames,
// --export) is the host's.
#include <cstdint>
#include <string>

#include "host/picture.h"

namespace vistrel::host {

class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // False when nothing takes pictures (no window, no frames, no export): the display then
  // never makes them, which is most of a headless run's time saved.
  virtual bool takes_pictures() const = 0;
  // True when the pictures are wanted with their colour registers and palette (Picture).
  virtual bool takes_indices() const = 0;
  // False when a picture that carries its registers and palette is wanted without its `rgb`
  // (Picture): the display then never draws it.
  virtual bool takes_rgb() const { return true; }
  // True when the item on the screen is named (a window's title).
  virtual bool shows_titles() const = 0;
  // A graphics mode of this size was set.
  virtual void graphics_mode(uint16_t width, uint16_t height) = 0;
  // Text mode from `time_ns` on: no picture is shown.
  virtual void text_mode(uint64_t time_ns) = 0;
  // A picture shown from `time_ns` on, different from the one before it.
  virtual void picture(const Picture& picture, uint64_t time_ns) = 0;
  // The item now on the screen, by its file name.
  virtual void title(const std::string& item) = 0;
};

}  // namespace vistrel::host
