// The FLI player: streams the movie from its file, one read per frame, and loops through the
// ring frame that turns the last picture back into the first.
#include "movie/fli_player.h"

#include <cstring>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "movie/playback.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

constexpr uint16_t FLI_MAGIC = 0xAF11;
constexpr uint16_t FRAME_MAGIC = 0xF1FA;
constexpr uint16_t FLI_HEADER_SIZE = 128;
// A frame and the header of the frame after it must fit the 64 KiB work buffer.
constexpr uint32_t FLI_FRAME_MAX = 65536 - FLI_FRAME_HEADER;

}  // namespace

int PlayFLI(char* path, char* params) {
  PlaybackLoop loop;
  Save_Owed(loop);
  Parse_Parameters(params, 0);

  int handle = platform::DosOpen(path, 0);
  if (handle == -1) Fatal_Error(ERR_NOT_FOUND, path);
  uint8_t header[FLI_HEADER_SIZE];
  if (platform::DosRead(handle, header, FLI_HEADER_SIZE) != FLI_HEADER_SIZE) {
    Fatal_Error(ERR_FLI_EOF, path);
  }
  const uint16_t frames = Get16(header + 6);
  const uint16_t header_speed = Get16(header + 16);
  // A movie of no frames would never end a pass: refuse it with the other bad headers.
  if (Get16(header + 4) != FLI_MAGIC || Get16(header + 8) != FLI_WIDTH ||
      Get16(header + 10) != FLI_HEIGHT || frames == 0) {
    Fatal_Error(ERR_FLI_UNSUPPORTED);
  }
  if (program_watch != nullptr) {
    program_watch->movie(WatchedMovie::FLI, FLI_WIDTH, FLI_HEIGHT, frames,
                         Frame_Delay_Clocks(header_speed, FLI_DELAY_UNIT, PlayParams.speed));
  }
  uint8_t* const buffer = work_buffer;
  if (platform::DosRead(handle, buffer, FLI_FRAME_HEADER) != FLI_FRAME_HEADER) {
    Fatal_Error(ERR_FLI_EOF, path);
  }
  const uint32_t loop_start = Get32(buffer) + FLI_HEADER_SIZE;

  int result = Pay_Owed(loop);
  if (result != PLAY_GO_ON) return End_Play(handle, loop, result);
  SetVideoMode(0x13);

  uint32_t frame_delay = Frame_Delay_Clocks(header_speed, FLI_DELAY_UNIT, PlayParams.speed);
  uint16_t frame_no = 0;
  bool rewind = false;
  Start_Play(loop);
  StoSW(platform::MK_FP(0xA000, 0), FLI_SCREEN_BYTES / 2, 0);

  while (loop.done == 0) {
    if (loop.playing != 0) {
      if (Get16(buffer + 4) != FRAME_MAGIC) Fatal_Error(ERR_FLI_CORRUPT, path);
      if (++frame_no > frames) {
        frame_no = 1;
        rewind = true;  // the frame in the buffer is the ring frame
      }
      const uint16_t frame_size = Get16(buffer);
      if (frame_size > FLI_FRAME_MAX) Fatal_Error(ERR_FLI_CORRUPT, path);
      // One read: the rest of this frame and the header of the next.
      int got = platform::DosRead(handle, buffer + FLI_FRAME_HEADER, frame_size);
      if (got < 0 || uint16_t(got) < uint16_t(frame_size - FLI_FRAME_HEADER)) {
        Fatal_Error(ERR_FLI_EOF, path);
      }
      // At the end of the file no next header came: leave none that an older frame left behind.
      if (got < frame_size) {
        std::memset(buffer + FLI_FRAME_HEADER + got, 0, size_t(frame_size - got));
      }
      if (program_watch != nullptr) program_watch->frame(frame_delay, 0);
      int shown = PlayFLIFrame(buffer, frame_delay);
      rewindCount = 2;
      if (!shown) Fatal_Error(ERR_FLI_CORRUPT, path);

      result = After_Frame(loop, frame_no == frames);
      if (result != PLAY_GO_ON) return End_Play(handle, loop, result);
      if (loop.done != 0) break;

      if (rewind) {
        if (platform::DosSeek(handle, int32_t(loop_start), 0) == -1) Fatal_Error(ERR_FLI_EOF, path);
        if (platform::DosRead(handle, buffer, FLI_FRAME_HEADER) != FLI_FRAME_HEADER) {
          Fatal_Error(ERR_FLI_EOF, path);
        }
        rewind = false;
      } else {
        std::memmove(buffer, buffer + frame_size, FLI_FRAME_HEADER);
      }
      if (loop.playing != 1) loop.playing = 0;
    }

    // A snapshot keeps the next frame's header, which waits at the front of the work buffer the
    // writers use.
    if (Between_Frames(loop, true, path, frame_no, FLI_FRAME_HEADER)) {
      frame_delay = Frame_Delay_Clocks(header_speed, FLI_DELAY_UNIT, PlayParams.speed);
    }
  }
  return End_Play(handle, loop, PLAY_GO_ON);
}

}  // namespace vistrel
