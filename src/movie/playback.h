#pragma once
// The playback loop the movie players share: the pause and fade-out the previous item still
// owes, the hold on the first frame of a pass, passes (LOOP and REPEAT) and the keys that work
// while a movie plays. Each player runs these steps around its own frame step.
#include <cstdint>

namespace vistrel {

// The loop state of one player call.
struct PlaybackLoop {
  uint8_t playing = 1;         // 1 playing, 0 stopped, 2 one more frame and then stopped
  int16_t done = 0;            // 0 go on, 1 the item is over, -1 the viewer quit
  int16_t passes_left = 0;     // counts down from the loop count at every end of a pass
  uint8_t header_pending = 0;  // the next frame shown is the first of a pass
  uint8_t snap_kind = 0;       // 0 TGA, 1 GIF, 2 PCX
  float owed_pause = 0.0f;     // the previous item's pause
  int16_t owed_fadeout = 0;    // the previous item's fade-out in whole seconds
};

// Result of a hold step that lets the player go on; any other value (0 or 1) is what the
// player returns at once, after closing its file.
constexpr int PLAY_GO_ON = -1;

// What the control poll leaves to the player.
enum PollAction : int {
  POLL_NONE = 0,
  POLL_SPEED = 1,     // PlayParams.speed changed: recompute the frame delay
  POLL_SNAPSHOT = 2,  // save the frame on screen in the format of snap_kind
};

// Seconds of a float time truncated towards zero, within the 16-bit range.
int16_t Whole_Seconds(float seconds);

// Before the item's own parameters are parsed: what the previous item still owes.
void Save_Owed(PlaybackLoop& loop);
// After the file has been opened and checked, before the screen changes: pays the owed pause
// and fade-out.
int Pay_Owed(const PlaybackLoop& loop);
// After the mode set: the loop state at the start of play.
void Start_Play(PlaybackLoop& loop);
// After every frame shown: the hold on the first frame of a pass.
int Hold_Header(PlaybackLoop& loop);
// After the last frame of a pass: may end the item (done = 1) or the call.
int End_Pass(PlaybackLoop& loop);
// After every frame shown: tells the watcher, holds the first frame of a pass (Hold_Header),
// then End_Pass when the frame was the last of a pass.
int After_Frame(PlaybackLoop& loop, bool pass_over);
// Between frames: takes the control commands and the player's own keys. The FLI and VSL
// players go on to the keyboard after a control command; the FLC player does not.
int Poll_Controls(PlaybackLoop& loop, bool keys_after_command);
// Closes the movie and gives what the player returns: `result` when a hold step ended the call
// (anything but PLAY_GO_ON), else 1 when the viewer quit and 0 when the item is over.
int End_Play(int handle, const PlaybackLoop& loop, int result);
// After POLL_SNAPSHOT: saves the frame on screen in the format of snap_kind, named after the
// movie and `frame` (the number of the frame on screen as the player counts it). The writers
// use the whole work buffer; its first `keep_bytes` bytes (at most 16: the header of the
// player's next frame) are put back afterwards. On the four-plane display the page on display is
// saved, and the display comes back as it was. A snapshot that cannot be written is let go.
void Take_Snapshot(PlaybackLoop& loop, const char* movie, uint16_t frame, uint16_t keep_bytes);
// Between frames, the step each player takes: Poll_Controls, and the snapshot it asks for
// (Take_Snapshot of `frame`). True when the speed changed.
bool Between_Frames(PlaybackLoop& loop, bool keys_after_command, const char* movie, uint16_t frame,
                    uint16_t keep_bytes);

}  // namespace vistrel
