#pragma once
// Video modes: start-up, set and restore.
#include <cstdint>

namespace vistrel {

constexpr uint16_t VESA_MODE_FLAG = 0x4000;
constexpr uint16_t PLANAR_MODE = 0x99;

extern uint16_t videoMode;
extern uint16_t mode_640x480x8;
extern int16_t current_mode;
extern uint16_t driver_xres;
extern uint16_t driver_yres;
extern uint8_t saved_equipment;
extern uint16_t saved_mode;
// The players' frame clock (due time of the next frame in Get_Timer units); every mode set
// resets it so that the first frame after a mode change is shown at once.
extern uint32_t next_frame_time;

void InitDisplay();
void SetVideoMode(uint16_t mode);
void RestoreDisplay();
uint8_t GetEquipmentVideo();
void SetEquipmentVideo(uint8_t bits);
void SetEquipmentColor();

void ResetVideoMode();  // tests

}  // namespace vistrel
