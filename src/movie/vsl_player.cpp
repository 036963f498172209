// The VSL player: reads the movie straight from its file, one read per frame that also brings
// in the next frame's header, and starts again from offset 0 after the last frame.
#include "movie/vsl_player.h"

#include <cstring>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "movie/playback.h"
#include "platform/dos.h"

namespace vistrel {

namespace {

constexpr uint16_t STAMP_MS = 30;  // kinds 0 to 3 are stamped in units of 30 ms
constexpr uint8_t LAST_STAMPED_KIND = 3;

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

int PlayVSL(char* path, char* params) {
  PlaybackLoop loop;
  Save_Owed(loop);
  Parse_Parameters(params, 0);

  const int handle = platform::DosOpen(path, 0);
  if (handle == -1) Fatal_Error(ERR_NOT_FOUND, path);
  int result = Pay_Owed(loop);
  if (result != PLAY_GO_ON) return End_Play(handle, loop, result);
  SetVideoMode(0x13);
  if (program_watch != nullptr) program_watch->movie(WatchedMovie::VSL, 320, 200, 0, 0);

  uint8_t* const buffer = work_buffer;
  bool at_end = true;
  uint16_t frame_index = 0;
  Start_Play(loop);

  while (loop.done == 0) {
    if (loop.playing != 0) {
      if (at_end) {
        if (platform::DosSeek(handle, 0, 0) == -1) Fatal_Error(ERR_VSL_EOF, path);
        if (platform::DosRead(handle, buffer, VSL_FRAME_HEADER) != VSL_FRAME_HEADER) {
          Fatal_Error(ERR_VSL_EOF, path);
        }
        frame_index = 0;
      }
      const uint16_t size = Get16(buffer + 4);
      // A bigger frame would overrun the work buffer.
      if (size > VSL_FRAME_MAX) Fatal_Error(ERR_VSL_EOF, path);
      const int got =
          platform::DosRead(handle, buffer + VSL_FRAME_HEADER, uint16_t(size + VSL_FRAME_HEADER));
      if (got < size) Fatal_Error(ERR_VSL_EOF, path);
      at_end = got == size;
      // A next header cut short by the end of the file is not completed with stale bytes of an
      // older frame.
      uint8_t* next = buffer + VSL_FRAME_HEADER + size;
      if (got < size + VSL_FRAME_HEADER)
        std::memset(next + (got - size), 0, size_t(size + VSL_FRAME_HEADER - got));

      uint16_t delay = Get16(buffer);
      if (uint8_t(Get16(buffer + 2)) <= LAST_STAMPED_KIND) {
        delay = at_end ? 0 : uint16_t((Get16(next) - Get16(buffer)) * STAMP_MS);
      }
      // The frame routine scales it by the speed factor, in timer clocks, so that no factor
      // loses a fraction of a millisecond.
      Put16(buffer, delay);
      ++frame_index;

      if (program_watch != nullptr) {
        program_watch->frame(Frame_Delay_Clocks(delay, VSL_DELAY_UNIT, 1.0f), Get16(buffer + 2));
      }
      const int shown = PlayVSLFrame(buffer, work_buffer2);
      rewindCount = 2;
      if (!shown) Fatal_Error(ERR_VSL_EOF, path);

      result = After_Frame(loop, at_end);
      if (result != PLAY_GO_ON) return End_Play(handle, loop, result);
      if (loop.done != 0) break;
      std::memmove(buffer, next, VSL_FRAME_HEADER);
      if (loop.playing == 2) loop.playing = 0;
    }

    // A snapshot keeps the next frame's header, which waits at the front of the work buffer.
    // Speed keys change only the factor: the next frame's delay is scaled as it is read.
    Between_Frames(loop, true, path, frame_index, VSL_FRAME_HEADER);
  }
  return End_Play(handle, loop, PLAY_GO_ON);
}

}  // namespace vistrel
