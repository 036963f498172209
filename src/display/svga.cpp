// The Super VGA mode table, filled from the VESA BIOS, and the choice of a mode for an item.
#include "display/svga.h"

#include "display/video_mode.h"
#include "platform/pc.h"

namespace vistrel {

uint16_t mode_number[MAX_MODES];
int16_t mode_xres[MAX_MODES];
int16_t mode_yres[MAX_MODES];
uint8_t mode_bpp[MAX_MODES];
uint16_t mode_count = 0;

namespace {
constexpr uint16_t VESA_OK = 0x004F;
constexpr uint16_t MODE_LIST_END = 0xFFFF;
// Supported by the hardware, extended information present, graphics mode.
constexpr uint16_t REQUIRED_ATTRIBUTES = 0x0001 | 0x0002 | 0x0010;
constexpr uint8_t PACKED_PIXEL = 4;

uint16_t Word(const uint8_t* p, int at) {
  return uint16_t(p[at] | (p[at + 1] << 8));
}

void AddMode(uint16_t number, int16_t xres, int16_t yres, uint8_t bpp) {
  mode_number[mode_count] = number;
  mode_xres[mode_count] = xres;
  mode_yres[mode_count] = yres;
  mode_bpp[mode_count] = bpp;
  ++mode_count;
}

bool Acceptable(const uint8_t* info) {
  return (Word(info, 0) & REQUIRED_ATTRIBUTES) == REQUIRED_ATTRIBUTES && info[25] == 8 &&
         info[27] == PACKED_PIXEL;
}
}  // namespace

int modeexists(const uint8_t* info) {
  const int16_t x = int16_t(Word(info, 18));
  const int16_t y = int16_t(Word(info, 20));
  const uint8_t bpp = info[25];
  for (int i = 0; i < mode_count; ++i) {
    if (mode_xres[i] == x && mode_yres[i] == y && mode_bpp[i] == bpp) return 1;
  }
  return 0;
}

void DetectSVGA() {
  uint8_t controller[256] = {};
  platform::Regs r;
  r.ax = 0x4F00;
  r.buffer = controller;
  platform::int86(0x10, r);
  const bool present = r.ax == VESA_OK;

  mode_count = 0;
  AddMode(0x13, 320, 200, 8);
  if (!present) return;

  const uint16_t list_off = Word(controller, 14);
  const uint16_t list_seg = Word(controller, 16);
  // The list ends at FFFFh; a list that runs off the end of its segment (or of mapped memory)
  // is taken as ended there rather than read from wherever the pointer wraps to.
  for (uint32_t at = list_off; at + 1 <= 0xFFFF; at += 2) {
    const uint8_t* lo = platform::MK_FP(list_seg, uint16_t(at));
    const uint8_t* hi = platform::MK_FP(list_seg, uint16_t(at + 1));
    if (lo == nullptr || hi == nullptr) break;
    const uint16_t m = uint16_t(*lo | (*hi << 8));
    if (m == MODE_LIST_END) break;

    uint8_t info[256] = {};
    platform::Regs q;
    q.ax = 0x4F01;
    q.cx = m;
    q.buffer = info;
    platform::int86(0x10, q);
    if (!Acceptable(info) || modeexists(info)) continue;

    const uint16_t number = uint16_t(m | VESA_MODE_FLAG);
    const int16_t x = int16_t(Word(info, 18));
    const int16_t y = int16_t(Word(info, 20));
    AddMode(number, x, y, info[25]);
    if (x == 640 && y == 480) mode_640x480x8 = number;
    if (mode_count == MAX_MODES) break;
  }
}

uint16_t Select_Resolution(int16_t x, int16_t y, uint16_t default_mode) {
  if (x == -1 && y == -1) return default_mode;
  int best = -1;
  for (int i = 0; i < mode_count; ++i) {
    if (x != -1 && y != -1) {
      if (mode_xres[i] == x && mode_yres[i] == y) return mode_number[i];
    } else if (x != -1) {
      if (mode_xres[i] == x && (best < 0 || mode_yres[i] > mode_yres[best])) best = i;
    } else {
      if (mode_yres[i] == y && (best < 0 || mode_xres[i] > mode_xres[best])) best = i;
    }
  }
  return best < 0 ? default_mode : mode_number[best];
}

void ResetSVGA() {
  for (int i = 0; i < MAX_MODES; ++i) {
    mode_number[i] = 0;
    mode_xres[i] = 0;
    mode_yres[i] = 0;
    mode_bpp[i] = 0;
  }
  // Mode 13h needs no BIOS extension and is always the first entry.
  mode_count = 0;
  AddMode(0x13, 320, 200, 8);
}

}  // namespace vistrel
