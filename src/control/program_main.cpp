// Start-up and shutdown: break handlers, help, memory, mouse and display, one call to the play
// list, then the pause and fade-out the last item still owes, and the way back to DOS.
#include "control/program_main.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control/fatal_error.h"
#include "control/play_list.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/fade.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "input/timer.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace vistrel {

namespace {
// The play list may write into the command text as far as a DOS command line could reach.
constexpr size_t kDosCommandSize = 128;
}  // namespace

int handlerStub() {
  RestoreDisplay();
  return 0;
}

void CtrlCCatch(int /*signal_number*/) {
  if (EMS_handle != 0) Free_EMS(EMS_handle);
  if (XMS_Driver_Present) Free_XMS(XMS_Handle);
  RestoreDisplay();
  throw ProgramExit{1};
}

int main(int argc, char** argv) {
  platform::ctrlbrk(handlerStub);
  platform::setcbrk(1);
  if (argc < 2) Fatal_Error(ERR_HELP);

  // Every argument followed by one blank. Host paths can be long, so the text is as long as the
  // arguments need rather than cut at the 127 characters of a DOS command line.
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    joined += argv[i];
    joined += ' ';
  }
  std::vector<char> command(std::max(joined.size() + 1, kDosCommandSize), '\0');
  std::copy(joined.begin(), joined.end(), command.begin());

  int memory_error = Init_Memory();
  if (memory_error != 0) Fatal_Error(memory_error);
  platform::signal_sigint(CtrlCCatch);
  no_mouse = Init_Mouse();
  InitDisplay();

  Play_Command(command.data(), 0);

  if (abortFlag == 0 && delayed_fade != 0) {
    // A quit during this last hold does not cancel the fade-out that follows it.
    if (PlayParams.pause != 0.0f) Hold_Seconds(PlayParams.pause);
    if (PlayParams.fadeout != 0.0f) FadeOut(int16_t(PlayParams.fadeout));
  }
  if (XMS_Driver_Present) Free_XMS(XMS_Handle);
  RestoreDisplay();
  return 0;
}

}  // namespace vistrel
