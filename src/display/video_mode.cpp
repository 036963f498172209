// Video modes: start-up, setting a mode for each item, and putting the user's screen back.
#include "display/video_mode.h"

#include <cstring>

#include "control/play_params.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "platform/pc.h"

namespace vistrel {

uint16_t videoMode = 0x13;
uint16_t mode_640x480x8 = 0x13;
int16_t current_mode = -1;
uint16_t driver_xres = 320;
uint16_t driver_yres = 200;
uint8_t saved_equipment = 0;
uint16_t saved_mode = 0;
uint32_t next_frame_time = 0;

namespace {
constexpr uint8_t EQUIPMENT_VIDEO_BITS = 0x30;
// Bits 4-5 = 10b: 80x25 colour (01b would be 40x25 colour).
constexpr uint8_t EQUIPMENT_COLOR_80X25 = 0x20;

uint8_t* EquipmentByte() {
  return platform::MK_FP(0x0040, 0x0010);
}

void BiosSetMode(uint8_t mode) {
  platform::Regs r;
  r.ax = mode;
  platform::int86(0x10, r);
}
}  // namespace

uint8_t GetEquipmentVideo() {
  return uint8_t(*EquipmentByte() & EQUIPMENT_VIDEO_BITS);
}

void SetEquipmentVideo(uint8_t bits) {
  uint8_t* equipment = EquipmentByte();
  *equipment = uint8_t((*equipment & ~EQUIPMENT_VIDEO_BITS) | bits);
}

void SetEquipmentColor() {
  SetEquipmentVideo(EQUIPMENT_COLOR_80X25);
}

void InitDisplay() {
  // The 3-3-2 colour cube, each field's bits repeated to fill six bits.
  for (int i = 0; i < 256; ++i) {
    default_palette[3 * i] = uint8_t(9 * (i >> 5));
    default_palette[3 * i + 1] = uint8_t(9 * ((i >> 2) & 7));
    default_palette[3 * i + 2] = uint8_t(21 * (i & 3));
  }
  std::memset(black_palette, 0, sizeof black_palette);

  saved_equipment = GetEquipmentVideo();
  platform::Regs r;
  r.ax = 0x0F00;
  platform::int86(0x10, r);
  saved_mode = r.al();
  // The mode sets that follow must reach the VGA even when a monochrome display is primary.
  SetEquipmentColor();
  DetectSVGA();
}

void SetVideoMode(uint16_t mode) {
  for (int i = 0; i < mode_count; ++i) {
    if (mode_number[i] == mode) {
      driver_xres = uint16_t(mode_xres[i]);
      driver_yres = uint16_t(mode_yres[i]);
      break;
    }
  }
  if (uint16_t(current_mode) != mode) {
    SetBiosMode(mode);  // the BIOS clears the screen
    current_mode = int16_t(mode);
    VESA_Setup(mode);
  } else {
    VESA_Setup(mode);
    Clear_Screen();
  }
  if (!own_palette && !fade_in_pending) LoadDefaultPalette();
  last_page = -1;
  next_frame_time = 0;
}

void RestoreDisplay() {
  if (current_mode == -1) return;  // the text screen was never touched
  if (PlayParams.keep) return;     // the last picture stays for whatever runs next
  SetEquipmentColor();
  BiosSetMode(0x03);
  SetEquipmentVideo(saved_equipment);
  BiosSetMode(uint8_t(saved_mode));
}

void ResetVideoMode() {
  videoMode = 0x13;
  mode_640x480x8 = 0x13;
  current_mode = -1;
  driver_xres = 320;
  driver_yres = 200;
  saved_equipment = 0;
  saved_mode = 0;
  next_frame_time = 0;
}

}  // namespace vistrel
