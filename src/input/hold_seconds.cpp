// Holds: a number of seconds in 100 ms steps, ended early by a control command.
#include "control/play_params.h"
#include "input/control_keys.h"
#include "input/timer.h"
#include "platform/runtime.h"

namespace vistrel {

namespace {
constexpr uint32_t kStepMs = 100;
}

int Hold_Seconds(float seconds) {
  bool endless = seconds == HOLD_UNTIL_KEY;
  // Counted in single precision so that a tenth typed by the user (0.7) gives its whole number
  // of steps instead of one fewer.
  int32_t steps = endless ? 0 : int32_t(seconds * 10.0f);
  while (endless || steps-- > 0) {
    platform::delay(kStepMs);
    if (endless) platform::KeyOnlyWait();
    int command = Get_Runtime_Command(GRC_TAKE);
    if (command == RC_PREVIOUS || command == RC_NEXT || command == RC_QUIT) return command;
    // Keys that are no control keys are dropped, so they do not reach the next item.
    if (PeekKey() != 0) TakeKey();
  }
  return 0;
}

}  // namespace vistrel
