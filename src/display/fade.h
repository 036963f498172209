#pragma once
// Fades: one palette step per vertical retrace, cut short by a control command (latched).
#include <cstdint>

namespace vistrel {

constexpr float FADE_STEPS_PER_SECOND = 70.0f;

void FadeIn(const uint8_t* target);  // over PlayParams.fadein
void FadeOut(int16_t seconds);       // from the palette now in the DAC

}  // namespace vistrel
