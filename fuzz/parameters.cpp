// The parameter parser on the emulated PC: each input is the parameter text of one item, parsed
// as a picture's parameters are (choosing the video mode), after the display was set up.
#include <string>

#include "control/play_params.h"
#include "control/program_exit.h"
#include "display/video_mode.h"
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vistrel;
  fuzz::StartProgram();
  // The text as a command line gives it: no NUL inside, and a blank at its end.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0')) + ' ';
  ResetPlayParams();
  try {
    Parse_Parameters(text.data(), mode_640x480x8);
  } catch (const ProgramExit&) {
  }
  fuzz::DropConsole();
  return 0;
}
