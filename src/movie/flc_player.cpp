// The FLC player: loads the movie into memory first (or prepares to stream it a frame at a
// time), pays what the previous item owes with the load time taken off its pause, then plays
// the frames from the memory image and loops through the ring frame back to frame 2.
#include "movie/flc_player.h"

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "display/bank.h"
#include "display/video_mode.h"
#include "input/timer.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "movie/playback.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace vistrel {

namespace {

constexpr uint16_t FLC_MAGIC = 0xAF12;

// The owed pause less the time the loading took. A hold until a key has no time to shorten.
PlaybackLoop LessLoadTime(PlaybackLoop loop, int32_t load_ticks) {
  if (loop.owed_pause != 0.0f && loop.owed_pause != HOLD_UNTIL_KEY) {
    const float remaining = loop.owed_pause - float(load_ticks / TICKS_PER_SECOND);
    // Nothing left is no pause at all, but the owed fade-out still comes.
    loop.owed_pause = remaining > 0.0f ? remaining : 0.0f;
  }
  return loop;
}

}  // namespace

MovieContext PlaceMovie(uint16_t width, uint16_t height) {
  MovieContext ctx;
  ctx.width = width;
  ctx.height = height;
  if (width > driver_xres) {
    ctx.x_skip = uint16_t((width - driver_xres) / 2);
    ctx.x_offset = int16_t(ctx.x_skip);
  } else if (width < driver_xres) {
    ctx.x_offset = int16_t(-((driver_xres - width) / 2));
  }
  if (height > driver_yres) {
    ctx.y_first = int16_t((height - driver_yres) / 2);
    ctx.y_last = int16_t(ctx.y_first + driver_yres - 1);
  } else {
    ctx.y_last = int16_t(driver_yres - 1);
    ctx.y_offset = int16_t((driver_yres - height) / 2);
  }
  ctx.flags = FIRST_FRAME;
  return ctx;
}

int PlayFLC(char* path, char* params) {
  PlaybackLoop loop;
  Save_Owed(loop);
  const uint8_t saved_keep = PlayParams.keep;
  Parse_Parameters(params, mode_640x480x8);

  int handle = platform::DosOpen(path, 0);
  if (handle == -1) Fatal_Error(ERR_NOT_FOUND, path);
  uint8_t header[FLC_HEADER_BYTES];
  if (platform::DosRead(handle, header, FLC_HEADER_BYTES) != int(FLC_HEADER_BYTES)) {
    Fatal_Error(ERR_FLC_EOF, path);
  }
  const uint16_t frames = Get16(header + 6);
  const uint32_t header_speed = Get32(header + 16);
  const uint32_t frame2_offset = Get32(header + 84);
  // A movie of no frames would never end a pass: refuse it with the other bad headers.
  if (Get16(header + 4) != FLC_MAGIC || frames == 0) Fatal_Error(ERR_FLC_UNSUPPORTED);

  if (program_watch != nullptr) {
    program_watch->movie(WatchedMovie::FLC, Get16(header + 8), Get16(header + 10), frames,
                         Frame_Delay_Clocks(header_speed, FLC_DELAY_UNIT, PlayParams.speed));
  }
  const int32_t t0 = platform::clock();
  switch (const uint16_t result = Preload_FLC(handle)) {
    case 0:
      break;
    case PRELOAD_PREVIOUS:
      platform::DosClose(handle);
      return 0;
    case PRELOAD_QUIT:
      platform::DosClose(handle);
      return 1;
    default:
      Fatal_Error(result, path);
  }
  const int32_t t1 = platform::clock();

  int result = Pay_Owed(LessLoadTime(loop, t1 - t0));
  if (result != PLAY_GO_ON) return End_Play(handle, loop, result);
  // A four-plane screen cannot be drawn over by a linear decoder: an item kept there is not
  // kept, and the movie sets its own mode.
  const bool keep_screen = saved_keep != 0 && current_mode != PLANAR_MODE;
  if (!keep_screen) SetVideoMode(videoMode);

  MovieContext ctx = PlaceMovie(Get16(header + 8), Get16(header + 10));
  // The image holds the movie from frame 1 on; streaming, the file offset itself is kept.
  const uint32_t loop_start = single_frame ? frame2_offset : frame2_offset - FLC_header_size;
  uint32_t frame_delay = Frame_Delay_Clocks(header_speed, FLC_DELAY_UNIT, PlayParams.speed);
  uint16_t frame_no = 0;
  bool rewind = false;
  Start_Play(loop);
  if (!keep_screen) {
    ScrFill(FillRect{0, 0, int16_t(driver_xres - 1), int16_t(driver_yres - 1), 0});
  }

  while (loop.done == 0) {
    if (single_frame) frame_offset = ctx.frame_address;
    if (loop.playing != 0) {
      // The frame must lie inside the bytes loaded: a damaged size or offset of frame 2 would
      // otherwise send the decoders into memory that is not the movie's.
      const uint32_t at = ctx.frame_address - frame_offset;
      if (at > FLC_image_bytes || FLC_image_bytes - at < FLI_FRAME_HEADER) {
        Fatal_Error(ERR_FLC_CORRUPT, path);
      }
      ctx.frame_ptr = goto_EMS_address(ctx.frame_address);
      if (Get16(ctx.frame_ptr + 4) != FLC_FRAME_MAGIC) Fatal_Error(ERR_FLC_CORRUPT, path);
      const uint32_t frame_size = Get32(ctx.frame_ptr);
      if (frame_size < FLI_FRAME_HEADER || frame_size > FLC_image_bytes - at) {
        Fatal_Error(ERR_FLC_CORRUPT, path);
      }
      if (++frame_no > frames) {
        frame_no = 1;
        rewind = true;  // this is the ring frame
      }
      ctx.frame_delay = frame_delay;
      if (program_watch != nullptr) program_watch->frame(frame_delay, 0);
      DecodeFLC_Frame(&ctx);
      rewindCount = 2;
      ctx.flags = uint16_t(ctx.flags & ~FIRST_FRAME);
      ctx.frame_address += frame_size;
      if (ctx.result == 0) Fatal_Error(ERR_FLC_CORRUPT, path);

      result = After_Frame(loop, frame_no == frames);
      if (result != PLAY_GO_ON) return End_Play(handle, loop, result);
      if (loop.done != 0) break;

      if (rewind) {
        ctx.frame_address = loop_start;
        if (single_frame) {
          if (use_XMS_flag) {
            XMS_Play_Offset = frame2_offset - FLC_header_size;
          } else if (platform::DosSeek(handle, int32_t(frame2_offset), 0) == -1) {
            Fatal_Error(ERR_FLC_EOF, path);
          }
        }
        rewind = false;
      }
      if (single_frame) {
        const uint16_t loaded = Load_Next_FLC_Frame(handle);
        if (loaded != 0) Fatal_Error(loaded, path);
      }
      if (loop.playing != 1) loop.playing = 0;
    }

    // The frames live in the memory image, never in the work buffer the snapshot writers use.
    if (Between_Frames(loop, false, path, frame_no, 0)) {
      frame_delay = Frame_Delay_Clocks(header_speed, FLC_DELAY_UNIT, PlayParams.speed);
    }
  }
  return End_Play(handle, loop, PLAY_GO_ON);
}

}  // namespace vistrel
