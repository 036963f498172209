/*
 * Sorts the events once, then hands them out through an index that only moves forward, so none
 * reaches the sink twice.
 */
#include "host/scripted_input.h"

#include <algorithm>
#include <cmath>

namespace vistrel::host {

uint64_t SecondsToNs(double seconds) {
  // Zero and negative times become 0, due at the first feed; a negative must not reach the
  // unsigned cast.
  return seconds <= 0 ? 0 : uint64_t(std::llround(seconds * 1e9));
}

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) {
                     return SecondsToNs(a.seconds) < SecondsToNs(b.seconds);
                   });
}

uint64_t ScriptedInput::next_due_ns() const {
  return SecondsToNs(events_[next_].seconds);
}

void ScriptedInput::feed(uint64_t now_ns, InputSink& sink) {
  // The bounds check comes first because next_due_ns() indexes events_ without one.
  while (next_ < events_.size() && next_due_ns() <= now_ns) {
    const ScriptedEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptedKind::Key:
        sink.key(e.key);
        break;
      case ScriptedKind::MouseLeft:
        sink.mouse_press(0);
        break;
      case ScriptedKind::MouseRight:
        sink.mouse_press(1);
        break;
      case ScriptedKind::CtrlC:
      case ScriptedKind::CtrlBreak:
        sink.ctrl_break();
        break;
    }
  }
}

}  // namespace vistrel::host
