// One VSL frame on the emulated PC, as the player hands it over in the work buffer: every kind,
// direct or through the four-plane display, with or without its palette. The input's first
// byte says which display the frame finds (bit 0: the mode 13h screen, or the four-plane one
// already entered); the rest is the frame. Its size field is made to say how much data follows,
// as the player checks before it calls the frame, and its time to be 0, so that no frame waits.
#include <cstring>

#include "control/program_exit.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "fuzz_run.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "movie/planar.h"
#include "movie/vsl_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vistrel;
  if (size < 1 + VSL_FRAME_HEADER || size - 1 - VSL_FRAME_HEADER > VSL_FRAME_MAX) return 0;
  fuzz::StartProgram();
  if (data[0] & 1) {
    if (current_mode != PLANAR_MODE) Init_Planar();
  } else if (current_mode != 0x13) {
    SetVideoMode(0x13);
  }
  const uint32_t data_bytes = uint32_t(size - 1 - VSL_FRAME_HEADER);
  uint8_t* frame = work_buffer;
  std::memcpy(frame, data + 1, size - 1);
  frame[0] = frame[1] = 0;
  frame[4] = uint8_t(data_bytes);
  frame[5] = uint8_t(data_bytes >> 8);
  std::memset(work_buffer2, 0, 64000);
  fade_in_pending = 0;
  ResetFrameClock();
  ResetVsl();
  try {
    PlayVSLFrame(frame, work_buffer2);
  } catch (const ProgramExit&) {
  }
  fuzz::EndInput(0);
  return 0;
}
