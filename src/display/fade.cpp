// Fades: the whole palette rewritten once per vertical retrace with scaled intensities.
#include "display/fade.h"

#include "control/play_params.h"
#include "display/palette.h"
#include "input/control_keys.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

// One step per retrace for the given time; never fewer than one. Times beyond the reach of a
// 16-bit count (about 468 s) are held at the longest count rather than wrapping.
int16_t StepCount(float seconds) {
  const float steps = seconds * FADE_STEPS_PER_SECOND;
  if (!(steps >= 1.0f)) return 1;
  if (steps >= 32767.0f) return 32767;
  return int16_t(steps);
}

void Scale(const uint8_t* source, uint8_t* scratch, int32_t i, int32_t n) {
  for (int j = 0; j < 768; ++j) scratch[j] = uint8_t((i * int32_t(source[j])) / n);
}

}  // namespace

void FadeIn(const uint8_t* target) {
  const int32_t n = StepCount(PlayParams.fadein);
  uint8_t scratch[768];
  for (int32_t i = 1; i <= n; ++i) {
    Scale(target, scratch, i, n);
    SetPalette(scratch, 1);
    // The command stays latched for whoever takes commands next (a hold or the player's poll).
    const int command = Get_Runtime_Command(GRC_LATCH);
    if (command == RC_PREVIOUS || command == RC_QUIT) {
      SetPalette(black_palette, 1);
      return;
    }
    if (command == RC_NEXT) {
      SetPalette(target, 1);
      return;
    }
  }
}

void FadeOut(int16_t seconds) {
  uint8_t source[768];
  platform::outportb(0x3C7, 0);
  for (int j = 0; j < 768; ++j) {
    // Reading the DAC while the beam draws can show as snow on some cards: read in the blanking.
    if (j == 0 || j == 256 || j == 512) WaitRetraceStart();
    source[j] = platform::inportb(0x3C9);
  }
  const int32_t n = StepCount(float(seconds));
  uint8_t scratch[768];
  for (int32_t i = n; i >= 1; --i) {
    Scale(source, scratch, i, n);
    SetPalette(scratch, 1);
    if (Get_Runtime_Command(GRC_LATCH) != RC_NONE) {
      SetPalette(black_palette, 1);
      return;
    }
  }
}

}  // namespace vistrel
