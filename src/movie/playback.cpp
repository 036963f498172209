#include "movie/playback.h"

#include <cmath>

#include "control/play_params.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "display/fade.h"
#include "display/palette.h"
#include "input/control_keys.h"
#include "input/timer.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace vistrel {

namespace {

constexpr float SPEED_MIN = 0.05f;
constexpr float SPEED_MAX = 20.0f;
constexpr float SPEED_STEP = 1.5f;

// A hold that an item may end early: back and quit end the call, go-on and the time running
// out let it continue.
int Hold_Or_Return(float seconds) {
  switch (Hold_Seconds(seconds)) {
    case RC_PREVIOUS:
      PlayParams.pause = 0.0f;
      return 0;
    case RC_QUIT:
      return 1;
    default:
      return PLAY_GO_ON;
  }
}

}  // namespace

int16_t Whole_Seconds(float seconds) {
  float whole = std::trunc(seconds);
  if (!(whole > -32768.0f)) return whole != whole ? 0 : -32768;  // NaN gives 0
  if (whole > 32767.0f) return 32767;
  return int16_t(whole);
}

void Save_Owed(PlaybackLoop& loop) {
  loop.owed_pause = PlayParams.pause;
  loop.owed_fadeout = Whole_Seconds(PlayParams.fadeout);
}

int Pay_Owed(const PlaybackLoop& loop) {
  if (delayed_fade == 0) return PLAY_GO_ON;
  if (loop.owed_pause != 0.0f) {
    int result = Hold_Or_Return(loop.owed_pause);
    if (result != PLAY_GO_ON) return result;
  }
  if (loop.owed_fadeout != 0) {
    FadeOut(loop.owed_fadeout);
    Clear_Screen();
  }
  return PLAY_GO_ON;
}

void Start_Play(PlaybackLoop& loop) {
  loop.playing = 1;
  loop.done = 0;
  loop.passes_left = PlayParams.loop_count;
  own_palette = 0;
  loop.snap_kind = 0;
  fade_in_pending = PlayParams.fadein != 0.0f;
  loop.header_pending = 1;
}

int Hold_Header(PlaybackLoop& loop) {
  if (!loop.header_pending) return PLAY_GO_ON;
  if (PlayParams.header != 0.0f) {
    int result = Hold_Or_Return(PlayParams.header);
    if (result != PLAY_GO_ON) return result;
  }
  fade_in_pending = 0;
  loop.header_pending = 0;
  return PLAY_GO_ON;
}

int End_Pass(PlaybackLoop& loop) {
  if (program_watch != nullptr) program_watch->pass_end();
  loop.passes_left = int16_t(loop.passes_left - 1);
  if (loop.passes_left != 0 && !PlayParams.repeat) {
    if (PlayParams.pause != 0.0f) {
      switch (Hold_Seconds(PlayParams.pause)) {
        case RC_PREVIOUS:
        case RC_NEXT:
          PlayParams.pause = 0.0f;
          return 0;
        case RC_QUIT:
          return 1;
        default:
          break;
      }
    }
    if (PlayParams.fadeout != 0.0f) FadeOut(Whole_Seconds(PlayParams.fadeout));
  }
  if (loop.passes_left == 0 && PlayParams.loop_count != 0) {
    loop.done = 1;
    return PLAY_GO_ON;
  }
  // Endless passes wait for a key to end them: where none can ever come, the first pass is the
  // whole item, ended as Enter would end it (the poll after this frame takes it).
  if (PlayParams.loop_count == 0) platform::KeyOnlyWait();
  if (!PlayParams.repeat) {
    // After a fade-out the palette must come back with the next pass: a fade of one step.
    if (PlayParams.fadeout != 0.0f && PlayParams.fadein == 0.0f) PlayParams.fadein = 0.01f;
    fade_in_pending = PlayParams.fadein != 0.0f;
    loop.header_pending = 1;
  }
  return PLAY_GO_ON;
}

int After_Frame(PlaybackLoop& loop, bool pass_over) {
  if (program_watch != nullptr) program_watch->frame_drawn();
  const int result = Hold_Header(loop);
  if (result != PLAY_GO_ON || !pass_over) return result;
  return End_Pass(loop);
}

int End_Play(int handle, const PlaybackLoop& loop, int result) {
  platform::DosClose(handle);
  if (result != PLAY_GO_ON) return result;
  return loop.done == -1 ? 1 : 0;
}

int Poll_Controls(PlaybackLoop& loop, bool keys_after_command) {
  // A stopped movie waits for a key to go on: where none can ever come, it goes on as Enter
  // would make it.
  if (loop.playing == 0) platform::KeyOnlyWait();
  for (;;) {
    int command = Get_Runtime_Command(GRC_TAKE);
    switch (command) {
      case RC_PREVIOUS:
        PlayParams.pause = 0.0f;
        loop.done = 1;
        rewindFlag = 1;
        break;
      case RC_NEXT:
        if (loop.playing == 0) {
          loop.playing = 1;
        } else {
          PlayParams.pause = 0.0f;
          loop.done = 1;
        }
        break;
      case RC_QUIT:
        loop.done = -1;
        break;
      default:
        break;
    }
    if (command != RC_NONE && !keys_after_command) return POLL_NONE;
    if (PeekKey() == 0) return POLL_NONE;
    // A control key or a button waiting: take it as a command first.
    if (Get_Runtime_Command(GRC_LATCH) != RC_NONE) continue;

    uint8_t snap = 0;
    switch (uint8_t(TakeKey())) {
      case '+':
        if (PlayParams.speed <= SPEED_MIN) return POLL_NONE;
        PlayParams.speed /= SPEED_STEP;
        return POLL_SPEED;
      case '-':
        if (PlayParams.speed >= SPEED_MAX) return POLL_NONE;
        PlayParams.speed *= SPEED_STEP;
        return POLL_SPEED;
      case '0':
        PlayParams.speed = 1.0f;
        return POLL_SPEED;
      case 'S':
      case 's':
        loop.playing = 0;
        return POLL_NONE;
      case 'A':
      case 'a':
        if (loop.playing == 0) loop.playing = 2;
        return POLL_NONE;
      case 'T':
      case 't':
        snap = 0;
        break;
      case 'G':
      case 'g':
        snap = 1;
        break;
      case 'P':
      case 'p':
        snap = 2;
        break;
      default:
        return POLL_NONE;
    }
    // A snapshot is taken only of a stopped movie; while it plays the key is forgotten.
    if (loop.playing != 0) {
      loop.snap_kind = 0;
      return POLL_NONE;
    }
    loop.snap_kind = snap;
    return POLL_SNAPSHOT;
  }
}

}  // namespace vistrel
