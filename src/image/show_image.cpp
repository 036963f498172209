#include <cstdint>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "display/bank.h"
#include "display/fade.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "image/image_item.h"
#include "image/margin_colour.h"
#include "input/control_keys.h"
#include "input/timer.h"
#include "memory/memory.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace vistrel {
namespace {

// Back and quit leave the picture unshown; its memory image goes back on the way out.
int Leave(ImageItem* item, int result) {
  Free_EMS(item->ems);
  item->ems = 0;
  return result;
}

}  // namespace

int ShowImage(ImageItem* item) {
  // What the previous item still owes: its pause, its fade-out in whole seconds, and whether it
  // stays on the screen.
  const float previous_pause = PlayParams.pause;
  const int16_t previous_fadeout = int16_t(PlayParams.fadeout);
  const uint8_t previous_keep = PlayParams.keep;

  Parse_Parameters(item->params, mode_640x480x8);
  if (PlayParams.pause == 0.0f) PlayParams.pause = 5.0f;

  item->handle = platform::DosOpen(item->name, 0);
  if (item->handle == -1) Fatal_Error(ERR_NOT_FOUND, item->name);

  const int32_t t0 = platform::clock();
  item->reader(item);
  platform::DosClose(item->handle);
  item->handle = -1;
  if (program_watch != nullptr) program_watch->picture_read(item->width, item->height);

  if (Check_Quit_Key()) return Leave(item, -1);

  const int32_t t1 = platform::clock();
  if (delayed_fade) {
    if (previous_pause != 0.0f) {
      // Loading counts against the previous picture's pause; a hold until a key has no time to
      // shorten.
      const float remaining = previous_pause == HOLD_UNTIL_KEY
                                  ? HOLD_UNTIL_KEY
                                  : previous_pause - float(double(t1 - t0) / TICKS_PER_SECOND);
      if (remaining > 0.0f) {
        const int command = Hold_Seconds(remaining);
        if (command == RC_PREVIOUS) {
          PlayParams.pause = 0.0f;
          PlayParams.fadeout = 0.0f;
          return Leave(item, 0);
        }
        if (command == RC_QUIT) return Leave(item, -1);
      }
    }
    if (previous_fadeout != 0) {
      FadeOut(previous_fadeout);
      Clear_Screen();
    }
  }

  int command = Get_Runtime_Command(GRC_TAKE);
  if (command == RC_PREVIOUS) {
    PlayParams.pause = 0.0f;
    PlayParams.fadeout = 0.0f;
    return Leave(item, 0);
  }
  if (command == RC_QUIT) return Leave(item, -1);

  // A kept four-plane screen cannot take a linear picture: the picture sets its own mode.
  if (!previous_keep || current_mode == PLANAR_MODE) SetVideoMode(videoMode);
  // A picture smaller than the screen gets black margins, which may take a palette entry.
  uint8_t margin = 0;
  if (item->width < driver_xres || item->height < driver_yres) {
    margin = Margin_Colour(work_buffer, item->ems, item->width, item->height);
  }
  // With a fade-in the picture is drawn while the screen is black.
  SetPalette(PlayParams.fadein == 0.0f ? work_buffer : black_palette, 1);
  WaitRetraceStart();
  EMS_image_to_screen(item->ems, item->width, item->height, margin);
  Free_EMS(item->ems);
  item->ems = 0;
  if (program_watch != nullptr) program_watch->picture_drawn();
  if (PlayParams.fadein != 0.0f) FadeIn(work_buffer);
  rewindCount = 2;

  command = Get_Runtime_Command(GRC_TAKE);
  if (command == RC_PREVIOUS) {
    PlayParams.pause = 0.0f;
    PlayParams.fadeout = 0.0f;
    return 0;
  }
  if (command == RC_QUIT) return -1;
  return 0;
}

}  // namespace vistrel
