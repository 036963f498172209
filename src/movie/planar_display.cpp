// The four-plane display: entering it, clearing it, drawing a whole picture into the hidden page
// and flipping to it.
#include <cstring>

#include "display/fade.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "movie/planar.h"
#include "platform/pc.h"

namespace vistrel {

uint16_t planar_start = NO_PLANAR_START;

namespace {
constexpr uint16_t SEQUENCER = 0x3C4, CRTC = 0x3D4, INPUT_STATUS_1 = 0x3DA;
constexpr uint8_t MAP_MASK = 0x02, MEMORY_MODE = 0x04;
constexpr uint8_t START_HIGH = 0x0C, START_LOW = 0x0D, UNDERLINE = 0x14, MODE_CONTROL = 0x17;
constexpr uint8_t VERTICAL_RETRACE = 0x08;

bool InRetrace() {
  return (platform::inportb(INPUT_STATUS_1) & VERTICAL_RETRACE) != 0;
}

uint8_t* Video(uint16_t offset) {
  return platform::MK_FP(0xA000, offset);
}
}  // namespace

void OutIndexed(uint16_t port, uint8_t index, uint8_t value) {
  platform::outportb(port, index);
  platform::outportb(uint16_t(port + 1), value);
}

uint16_t PlanarStartAddress() {
  platform::outportb(CRTC, START_HIGH);
  const uint8_t high = platform::inportb(CRTC + 1);
  platform::outportb(CRTC, START_LOW);
  const uint8_t low = platform::inportb(CRTC + 1);
  return uint16_t((high << 8) | low);
}

void WaitWhileRetrace() {
  for (uint32_t budget = RETRACE_POLL_LIMIT; budget != 0 && InRetrace(); --budget) {
  }
}

void WaitUntilRetrace() {
  if (no_retrace_start) return;
  for (uint32_t budget = RETRACE_POLL_LIMIT; budget != 0 && !InRetrace(); --budget) {
  }
}

void Init_Planar() {
  SetPalette(black_palette, 0);
  // Chain-4 and odd/even off, byte addressing: every plane offset is a byte of its own.
  OutIndexed(SEQUENCER, MEMORY_MODE, 0x06);
  OutIndexed(CRTC, UNDERLINE, 0x00);
  OutIndexed(CRTC, MODE_CONTROL, 0xE3);
  OutIndexed(SEQUENCER, MAP_MASK, 0x00);
  ClearPlanarPage();
  if (!own_palette && !fade_in_pending) LoadDefaultPalette();
  next_frame_time = 0;
  current_mode = PLANAR_MODE;
}

void ClearPlanarPage() {
  OutIndexed(CRTC, START_HIGH, 0x00);
  OutIndexed(CRTC, START_LOW, 0x00);
  platform::outportb(SEQUENCER, MAP_MASK);
  for (uint8_t mask : {1, 2, 4, 8}) {
    platform::outportb(SEQUENCER + 1, mask);
    StoSW(Video(0), PLANAR_PAGE_BYTES / 2, 0);
  }
}

PlanarPage HiddenPage() {
  // Only the two pages are ever put on display; anything else counts as page 1 being shown,
  // so that drawing can never leave the two pages.
  const uint16_t hidden = PlanarStartAddress() == 0 ? PLANAR_PAGE_BYTES : 0;
  return {hidden, uint16_t(0xA000 + hidden / 16)};
}

void FlipPage(uint16_t page) {
  // The new start is written outside the retrace: the adapter takes it over at the next one.
  WaitWhileRetrace();
  OutIndexed(CRTC, START_LOW, uint8_t(page));
  OutIndexed(CRTC, START_HIGH, uint8_t(page >> 8));
}

void ShowPlanarFrame(const uint8_t* source, const uint8_t* palette, uint16_t chunky) {
  const uint16_t hidden = HiddenPage().offset;
  uint8_t* page = Video(hidden);
  platform::outportb(SEQUENCER, MAP_MASK);
  for (int p = 0; p < 4; ++p) {
    platform::outportb(SEQUENCER + 1, uint8_t(1 << p));
    if (chunky) {
      const uint8_t* s = source + p;
      for (uint32_t k = 0; k < PLANAR_PAGE_BYTES; ++k) page[k] = s[4 * k];
    } else {
      std::memcpy(page, source + p * PLANAR_PAGE_BYTES, PLANAR_PAGE_BYTES);
    }
  }
  WaitWhileRetrace();
  OutIndexed(CRTC, START_HIGH, uint8_t(hidden >> 8));
  OutIndexed(CRTC, START_LOW, uint8_t(hidden));
  // The palette changes at the retrace that shows the new page.
  if (fade_in_pending) {
    FadeIn(own_palette ? palette : default_palette);
  } else if (own_palette) {
    SetPalette(palette, 1);
  }
}

void ResetPlanar() {
  planar_start = NO_PLANAR_START;
}

}  // namespace vistrel
