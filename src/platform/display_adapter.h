#pragma once
// The VGA/VESA display adapter and its video BIOS, attached to the emulated PC. Owns video
// memory, the DAC and the registers, maps the A000h window, ports 3C0h-3DFh and INT 10h, and
// hands the visible picture to the host's picture output when the beam starts showing each field.
#include <memory>
#include <string>

#include "host/clock.h"
#include "host/input_sink.h"
#include "host/options.h"
#include "host/picture_output.h"
#include "platform/pc.h"

namespace vistrel::platform {

class DisplayAdapter {
 public:
  virtual ~DisplayAdapter() = default;
  // The program polled for input (which the host brings to `sink` itself): the picture of a
  // field that began while the program made no access is handed on now.
  virtual void pump(host::InputSink& sink) = 0;
  // DOS opened `name` to read an item (a picture or a movie). The window's title names it from
  // the moment the item takes the screen: its mode set, or, when it keeps the mode of the item
  // before, the first picture after its first drawing into video memory that reaches the
  // screen. Until then the title stays with what is shown.
  virtual void item_opened(const std::string& name) = 0;
  // The run ends (or the mode changes): the picture drawn since the last field, which the field
  // under way shows, is handed on now, stamped with the present moment.
  virtual void take_owed_picture() = 0;
};

// Builds the adapter on `pc`, handing its pictures to `output` (which outlives it).
std::unique_ptr<DisplayAdapter> AttachDisplayAdapter(Pc& pc, const host::Options& options,
                                                     host::Clock& clock,
                                                     host::PictureOutput& output);

}  // namespace vistrel::platform
