/*
 * Calls the modules' own resets one after another, since their state outlives a single run.
 * InspectFile and FirstPicture call it after installing their machine and before they set
 * program_watch and enter main, so a run does not start from its predecessor's state.
 */
#include "inspect/fresh_program.h"

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "movie/planar.h"
#include "movie/vsl_player.h"

namespace vistrel::inspect {

void ResetWholeProgram() {
  ResetMemory();
  ResetFatalError();
  ResetProgramState();
  ResetPlayParams();
  ResetControlKeys();
  ResetVideoMode();
  ResetPalette();
  ResetBank();
  ResetSVGA();
  ResetFliPalette();
  ResetFlcPalette();
  ResetPreload();
  ResetFrameClock();
  ResetPlanar();
  ResetVsl();
}

}  // namespace vistrel::inspect
