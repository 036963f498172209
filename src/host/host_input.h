#pragma once
// What the host brings the emulated keyboard, mouse and break flag besides --keys: a
// terminal's keys, a window's events, interrupt signals.
#include "host/input_sink.h"

namespace vistrel::host {

class HostInput {
 public:
  virtual ~HostInput() = default;
  // Hands what arrived since the last poll to `sink`.
  virtual void poll(InputSink& sink) = 0;
  // The interrupt signal noted since the last call (SIGINT, SIGTERM or SIGHUP), or 0.
  virtual int take_interrupt() = 0;
  // True while a key can still arrive: from a terminal, or (`window_counts`) a window.
  virtual bool keys_possible(bool window_counts) const = 0;
};

}  // namespace vistrel::host
