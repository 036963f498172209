#pragma once
// The --keys script: each event goes to the input sink once emulated time reaches it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/input_sink.h"
#include "host/options.h"

namespace vistrel::host {

class ScriptedInput {
 public:
  explicit ScriptedInput(std::vector<ScriptedEvent> events);
  // Delivers every event due at `now_ns` that was not delivered yet, in time order (events of
  // the same time in the order given).
  void feed(uint64_t now_ns, InputSink& sink);
  size_t remaining() const { return events_.size() - next_; }
  // Time of the next undelivered event; only meaningful when remaining() > 0.
  uint64_t next_due_ns() const;

 private:
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
};

uint64_t SecondsToNs(double seconds);

}  // namespace vistrel::host
