// One FLI frame on the emulated PC's 320x200 screen, as the player hands it over: the whole
// frame in a 64 KiB buffer, its size field saying how much of it is the frame. The frame clock
// does not wait (delay 0), so every input is pure decoding.
#include <cstring>
#include <vector>

#include "control/program_exit.h"
#include "display/video_mode.h"
#include "fuzz_run.h"
#include "movie/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vistrel;
  static bool started = [] {
    fuzz::StartProgram();
    SetVideoMode(0x13);
    return true;
  }();
  (void)started;
  // The player never hands over more than fits its buffer with the next header, nor a frame
  // shorter than its header.
  constexpr size_t kMaxFrame = 65520;
  if (size < FLI_FRAME_HEADER || size > kMaxFrame) return 0;
  static std::vector<uint8_t> frame(65536);
  std::memcpy(frame.data(), data, size);
  frame[0] = uint8_t(size);
  frame[1] = uint8_t(size >> 8);
  try {
    PlayFLIFrame(frame.data(), 0);
  } catch (const ProgramExit&) {
  }
  fuzz::DropConsole();
  return 0;
}
