#pragma once
// The frame clock shared by the movie players: every frame waits for its due time and schedules
// the next one from the moment the wait ended, so late frames are shown at once, never skipped.
// Delays are kept in timer clocks after the speed factor is applied, so every speed factor and
// every press of a speed key changes the pace by exactly its ratio.
#include <cstdint>

#include "display/video_mode.h"  // next_frame_time: the due time, which a mode set puts to 0

namespace vistrel {

// A due time at most this far ahead is always waited for ...
constexpr uint32_t FRAME_WAIT_WINDOW = 2560000;
// ... and so is one no further ahead than the delay that scheduled it plus one BIOS tick. A due
// time beyond both has passed or comes from a timer that jumped back: it is not waited for.
constexpr uint32_t FRAME_WAIT_SLACK = 65536;
// The longest delay kept (about 30 minutes), so a due time and its slack stay within 32 bits.
constexpr uint32_t FRAME_DELAY_MAX = 0x7FFF0000;

// Clocks per unit of frame delay: 1/70 s for FLI, a millisecond for FLC and VSL.
constexpr uint32_t FLI_DELAY_UNIT = 17045;
constexpr uint32_t FLC_DELAY_UNIT = 1193;
constexpr uint32_t VSL_DELAY_UNIT = 1192;

// The delay in timer clocks of `delay` units at the speed factor, rounded to the nearest clock
// and held to FRAME_DELAY_MAX; 0 for a factor that is not a positive number.
uint32_t Frame_Delay_Clocks(uint32_t delay, uint32_t unit, float speed);

// Waits until the frame is due (not at all when `at_once`), then schedules the next one
// `delay` timer clocks later.
void Wait_Frame_Time(uint32_t delay, bool at_once = false);

void ResetFrameClock();  // tests

}  // namespace vistrel
