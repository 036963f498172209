#pragma once
// The Super VGA mode table and the resolution choice.
#include <cstdint>

namespace vistrel {

constexpr int MAX_MODES = 32;
extern uint16_t mode_number[MAX_MODES];
extern int16_t mode_xres[MAX_MODES];
extern int16_t mode_yres[MAX_MODES];
extern uint8_t mode_bpp[MAX_MODES];
extern uint16_t mode_count;

void DetectSVGA();
int modeexists(const uint8_t* info);
uint16_t Select_Resolution(int16_t x, int16_t y, uint16_t default_mode);

void ResetSVGA();  // tests

}  // namespace vistrel
