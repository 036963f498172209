#pragma once
// The VGA/VESA display adapter and its video BIOS, attached to the emulated PC. Owns video
// memory, the DAC and the registers, maps the A000h window, ports 3C0h-3DFh and INT 10h, and
// hands the visible picture to the host's screen at every vertical retrace.
#include <memory>

#include "host/clock.h"
#include "host/gif_export.h"
#include "host/input_sink.h"
#include "host/options.h"
#include "platform/pc.h"

namespace vistrel::platform {

class DisplayAdapter {
 public:
  virtual ~DisplayAdapter() = default;
  // Pumps window events (keys, mouse, close) into `sink`; called on every poll of the program.
  virtual void pump(host::InputSink& sink) = 0;
};

// Builds the adapter on `pc`; `gif` (may be null) is given every changed picture too. Throws
// host::DisplayUnavailable when a window is asked for and cannot be opened (main turns that into
// exit status 69).
std::unique_ptr<DisplayAdapter> AttachDisplayAdapter(Pc& pc, const host::Options& options,
                                                     host::Clock& clock,
                                                     host::GifExport* gif = nullptr);

}  // namespace vistrel::platform
