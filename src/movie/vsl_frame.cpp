// One VSL frame: wait for its time, then draw it the way its type says, directly on the
// mode 13h screen or through the four-plane display.
#include <cstring>

#include "control/play_params.h"
#include "display/fade.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/timer.h"
#include "movie/decode.h"
#include "movie/decode_vsl.h"
#include "movie/frame_clock.h"
#include "movie/planar.h"
#include "movie/vsl_player.h"
#include "platform/pc.h"
#include "platform/runtime.h"

namespace vistrel {

uint32_t last_planar_time = 0;

namespace {

// Closer than this to the last direct four-plane frame, the next waits for the retrace to end.
constexpr uint32_t PLANAR_SETTLE = 68;

enum Kind : uint8_t { RAW, RLL, DELTA, WAIT, DELTA4, PLANES, RLL4 };

bool ValidType(uint16_t type) {
  const uint8_t kind = uint8_t(type);
  if (kind > RLL4) return false;
  return !(kind == WAIT && (type & VSL_DIRECT));
}

// Whole pictures must be all there; the decoders check their own data as they go.
bool DataFits(uint8_t kind, uint32_t picture_bytes) {
  return (kind != RAW && kind != PLANES) || picture_bytes >= VSL_PICTURE_BYTES;
}

// Starts a direct delta once the beam is about 50 lines (8,000 words) below the first changed
// line, so the lines being changed are not on their way to the screen as they are drawn.
void ChaseBeam(const uint8_t* data, uint32_t size) {
  const uint16_t w = size >= 2 ? Get16(data) : 0;
  uint32_t limit = 0;
  if ((w & 0xC000) == 0xC000) limit = display_poll_count * (uint32_t(w & 0x3FFF) + 8000) / 32000;
  WaitRetraceEnd();
  for (uint32_t i = 0; i < limit; i++) {
    if (platform::inportb(0x3DA) & 0x08) break;
  }
}

void FadeInIfPending(const uint8_t* palette) {
  if (fade_in_pending) FadeIn(own_palette ? palette : default_palette);
}

// The direct kinds 0 to 2 on the mode 13h screen.
int DirectLinear(uint8_t kind, const uint8_t* data, uint32_t size, const uint8_t* palette) {
  if (fade_in_pending) {
    SetPalette(black_palette, 1);
  } else if (own_palette) {
    SetPalette(palette, 1);
  } else if (kind == DELTA) {
    ChaseBeam(data, size);
  } else {
    WaitRetraceEnd();
  }
  uint8_t* screen = platform::MK_FP(0xA000, 0);
  int ok = 1;
  switch (kind) {
    case RAW:
      std::memcpy(screen, data, VSL_PICTURE_BYTES);
      break;
    case RLL:
      ok = DecodeRLL(data, size, screen);
      break;
    default:
      ok = DecodeDelta(data, size, screen);
      break;
  }
  if (ok) FadeInIfPending(palette);
  return ok;
}

// Every kind that draws through the four-plane display.
int Planar(uint16_t type, const uint8_t* data, uint32_t size, const uint8_t* palette,
           uint8_t* image) {
  const uint8_t kind = uint8_t(type);
  const bool direct = (type & VSL_DIRECT) != 0;
  bool palette_after_flip = false;
  if (current_mode != PLANAR_MODE) {
    // Entering the display starts the frame clock again; this frame keeps its own delay.
    const uint32_t due = next_frame_time;
    Init_Planar();
    next_frame_time = due;
    // Entering leaves the DAC black when the frame brings its own palette: a direct delta
    // frame would otherwise never get it. It comes with the flip, as for the other kinds.
    palette_after_flip = direct && own_palette && !fade_in_pending && kind != PLANES;
  } else if (fade_in_pending) {
    SetPalette(black_palette, 1);
  } else if (direct && own_palette && kind != PLANES) {
    SetPalette(palette, 1);
  }

  switch (kind) {
    case RAW:
      std::memcpy(image, data, VSL_PICTURE_BYTES);
      ShowPlanarFrame(image, palette, 1);
      return 1;
    case RLL:
      if (!DecodeRLL(data, size, image)) return 0;
      ShowPlanarFrame(image, palette, 1);
      return 1;
    case DELTA:
      if (!DecodeDelta(data, size, image)) return 0;
      ShowPlanarFrame(image, palette, 1);
      return 1;
    case PLANES:
      ShowPlanarFrame(data, palette, 0);
      return 1;
    default:
      break;
  }
  // Kinds 4 and 6.
  if (direct) {
    if (Get_Timer() - last_planar_time < PLANAR_SETTLE) WaitRetraceEnd();
    if (!(kind == DELTA4 ? DecodeDelta4(data, size) : DecodeRLL4(data, size))) return 0;
    last_planar_time = Get_Timer();
    if (palette_after_flip) SetPalette(palette, 1);
    FadeInIfPending(palette);
    return 1;
  }
  if (!(kind == DELTA4 ? DecodeDelta4(data, size) : DecodeRLL4(data, size))) return 0;
  WaitUntilRetrace();  // the retrace in which the flip takes effect
  if (fade_in_pending) {
    FadeInIfPending(palette);
  } else if (own_palette) {
    SetPalette(palette, 0);
  }
  return 1;
}

}  // namespace

int PlayVSLFrame(uint8_t* frame, uint8_t* image) {
  const uint16_t delay = Get16(frame);
  const uint16_t type = Get16(frame + 2);
  uint32_t size = Get16(frame + 4);
  const uint8_t* data = frame + VSL_FRAME_HEADER;
  const uint8_t kind = uint8_t(type);
  // The palette is the end of the data; what comes before it is the picture.
  own_palette = (type & VSL_HAS_PALETTE) ? 1 : 0;
  const bool palette_fits = !own_palette || size >= VSL_PALETTE_BYTES;
  if (own_palette && palette_fits) size -= VSL_PALETTE_BYTES;
  const uint8_t* palette = data + size;

  // The frame before stays on the screen for its time even when this one turns out bad.
  const uint32_t clocks = Frame_Delay_Clocks(delay, VSL_DELAY_UNIT, PlayParams.speed);
  Wait_Frame_Time(clocks);
  if (!palette_fits || !ValidType(type) || !DataFits(kind, size)) return 0;
  if (kind == WAIT) {
    // Nothing drawn and the palette left alone: the picture on screen stays for the delay.
    platform::delay(clocks / VSL_DELAY_UNIT);
    return 1;
  }
  if ((type & VSL_DIRECT) && kind <= DELTA) return DirectLinear(kind, data, size, palette);
  return Planar(type, data, size, palette, image);
}

void ResetVsl() {
  last_planar_time = 0;
}

}  // namespace vistrel
