#pragma once
// The VGA/VESA display adapter and its video BIOS, attached to the emulated PC. Owns video
// memory, the DAC and the registers, maps the A000h window, ports 3C0h-3DFh and INT 10h, and
// hands the visible picture to the host's screen when the beam starts showing each field.
#include <memory>
#include <string>

#include "host/clock.h"
#include "host/export/export.h"
#include "host/input_sink.h"
#include "host/options.h"
#include "platform/pc.h"

namespace vistrel::platform {

class DisplayAdapter {
 public:
  virtual ~DisplayAdapter() = default;
  // Pumps window events (keys, mouse, close) into `sink`; called on every poll of the program.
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

// Builds the adapter on `pc`; `gif` (may be null) is given every changed picture too. Throws
// host::DisplayUnavailable when a window is asked for and cannot be opened (main turns that into
// exit status 69).
std::unique_ptr<DisplayAdapter> AttachDisplayAdapter(Pc& pc, const host::Options& options,
                                                     host::Clock& clock,
                                                     host::Export* gif = nullptr);

}  // namespace vistrel::platform
