/*
 * Defines the shared playing flags with their starting values, which the reset function restores.
 */
#include "control/program_state.h"

namespace vistrel {

int abortFlag = 0;
int rewindFlag = 0;
int rewindCount = 0;
int delayed_fade = 0;
int16_t default_loop = 0;

void ResetProgramState() {
  abortFlag = 0;
  rewindFlag = 0;
  rewindCount = 0;
  delayed_fade = 0;
  default_loop = 0;
}

}  // namespace vistrel
