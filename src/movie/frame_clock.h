#pragma once
// The frame clock shared by the movie players: every frame waits for its due time and schedules
// the next one from the moment the wait ended, so late frames are shown at once, never skipped.
#include <cstdint>

#include "display/video_mode.h"  // next_frame_time: the due time, which a mode set puts to 0

namespace vistrel {

// A due time this far ahead or more is not waited for: it has passed, or the timer wrapped.
constexpr uint32_t FRAME_WAIT_WINDOW = 2560000;

// Clocks per unit of frame delay: 1/70 s for FLI, a millisecond for FLC and VSL.
constexpr uint32_t FLI_DELAY_UNIT = 17045;
constexpr uint32_t FLC_DELAY_UNIT = 1193;
constexpr uint32_t VSL_DELAY_UNIT = 1192;

// Waits until the frame is due, then schedules the next one `delay` units later.
void Wait_Frame_Time(uint32_t delay, uint32_t unit);

void ResetFrameClock();  // tests

}  // namespace vistrel
