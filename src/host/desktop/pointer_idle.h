#pragma once
// When the mouse pointer is hidden over the window: while pictures keep changing (a movie
// plays) and the mouse has not moved for a moment. Moving it shows it again until the next
// picture after another still moment, so a viewer reaching for the close button is never
// fighting a vanishing pointer.
#include <cstdint>

namespace vistrel::host {

class PointerIdle {
 public:
  static constexpr uint32_t kStillMs = 1000;

  void moved(uint32_t now_ms) {
    last_move_ms_ = now_ms;
    ever_moved_ = true;
  }
  // A new picture is shown at `now_ms`: true when the pointer should be hidden now.
  bool hide_at_picture(uint32_t now_ms) const {
    return !ever_moved_ || now_ms - last_move_ms_ >= kStillMs;
  }

 private:
  uint32_t last_move_ms_ = 0;
  bool ever_moved_ = false;
};

}  // namespace vistrel::host
