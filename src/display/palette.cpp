// The palette buffers, the DAC, the vertical retrace waits, the screen wipe and the BIOS mode set.
#include "display/palette.h"

#include <cstring>

#include "display/bank.h"
#include "display/video_mode.h"
#include "platform/block_poll.h"
#include "platform/pc.h"

namespace vistrel {

using platform::inportb;
using platform::outportb;

uint8_t black_palette[768];
uint8_t default_palette[768];
uint8_t own_palette = 0;
uint8_t fade_in_pending = 0;
uint8_t dac_burst = 0xFF;
uint16_t no_retrace_start = 0;
uint16_t no_retrace_end = 0;
uint32_t display_poll_count = 0;

namespace {
constexpr uint16_t DAC_READ_INDEX = 0x3C7;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;
constexpr uint16_t INPUT_STATUS_1 = 0x3DA;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
constexpr uint32_t POLL_COUNT_LIMIT = 1u << 30;

// Reads the status register until the retrace bit is `wanted`, within the budget of reads left;
// false when the budget ran out first. The reads are the platform's block poll, which makes
// exactly the reads a loop here would make.
bool ReadRetraceUntil(bool wanted, uint32_t& budget) {
  platform::PortPoll poll = platform::ReadPortUntil(INPUT_STATUS_1, VERTICAL_RETRACE,
                                                    wanted ? VERTICAL_RETRACE : 0, budget);
  if (!poll.matched) return false;
  budget -= poll.reads - 1;
  return true;
}
}  // namespace

void WaitRetraceStart() {
  if (no_retrace_start) return;
  uint32_t budget = RETRACE_POLL_LIMIT;
  // Let a retrace already in progress pass, so that we return at the start of the next one.
  if (!ReadRetraceUntil(false, budget) || !ReadRetraceUntil(true, budget)) no_retrace_start = 1;
}

void WaitRetraceEnd() {
  if (no_retrace_end) return;
  uint32_t budget = RETRACE_POLL_LIMIT;
  if (!ReadRetraceUntil(true, budget) || !ReadRetraceUntil(false, budget)) no_retrace_end = 1;
}

uint16_t TestDAC() {
  WaitRetraceEnd();
  // How many status reads fit into one displayed field; the frame routines chase the beam with
  // it. Without a retrace signal there is no beam to chase, and counting up to the limit would
  // stall the start for minutes, so the count stays 0.
  uint32_t count = 0;
  if (!no_retrace_end) {
    platform::PortPoll poll = platform::ReadPortUntil(INPUT_STATUS_1, VERTICAL_RETRACE,
                                                      VERTICAL_RETRACE, POLL_COUNT_LIMIT);
    count = poll.matched ? poll.reads - 1 : poll.reads;
  }
  display_poll_count = count;

  uint8_t sent[768] = {};
  uint8_t back[768];
  for (int r = 5; r >= 1; --r) {
    for (int j = 3; j < 768; ++j) sent[j] = uint8_t((j + r) & 0x0F);
    WaitRetraceStart();
    outportb(DAC_WRITE_INDEX, 0);
    OutSB(DAC_DATA, sent, 768);
    outportb(DAC_READ_INDEX, 0);
    for (int j = 0; j < 768; ++j) back[j] = inportb(DAC_DATA);
    if (std::memcmp(sent, back, 768) != 0) return 0;
  }
  return 1;
}

void SetPalette(const uint8_t* palette, uint16_t wait) {
  if (dac_burst == 0xFF) dac_burst = uint8_t(TestDAC());
  if (wait) WaitRetraceStart();
  outportb(DAC_WRITE_INDEX, 0);
  if (dac_burst == 1) {
    OutSB(DAC_DATA, palette, 768);
  } else {
    for (int i = 0; i < 768; i += 3) {
      outportb(DAC_DATA, palette[i]);
      outportb(DAC_DATA, palette[i + 1]);
      outportb(DAC_DATA, palette[i + 2]);
    }
  }
}

void Clear_Screen() {
  // Black first, so that the wipe itself is never seen.
  SetPalette(black_palette, 1);
  FillRect whole{0, 0, int16_t(driver_xres - 1), int16_t(driver_yres - 1), 0};
  ScrFill(whole);
}

void LoadDefaultPalette() {
  SetPalette(default_palette, 1);
  own_palette = 0;
}

void SetBiosMode(uint16_t mode) {
  platform::Regs r;
  if (mode & VESA_MODE_FLAG) {
    r.ax = 0x4F02;
    r.bx = uint16_t(mode & ~VESA_MODE_FLAG);
  } else {
    r.ax = mode;  // AH = 00h set mode, AL = the mode
  }
  platform::int86(0x10, r);
}

void ResetPalette() {
  std::memset(black_palette, 0, sizeof black_palette);
  std::memset(default_palette, 0, sizeof default_palette);
  own_palette = 0;
  fade_in_pending = 0;
  dac_burst = 0xFF;
  no_retrace_start = 0;
  no_retrace_end = 0;
  display_poll_count = 0;
}

}  // namespace vistrel
