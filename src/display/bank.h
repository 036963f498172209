#pragma once
// The banked frame buffer: every 256-colour screen reached through a window of at most 64 KiB.
#include <cstdint>

#include "platform/regs.h"

namespace vistrel {

extern uint8_t pageshift;
extern uint16_t pagemask;
extern uint32_t pagesize;
extern uint16_t pagewidth;
extern uint16_t write_seg;
extern uint16_t read_seg;
extern uint16_t write_win;
extern uint16_t read_win;
extern platform::FarPtr WinFunc;
extern int16_t last_page;
extern uint16_t video_bytes_left;

// The FLC player's per-movie record; MovieSetPage reads y_first, y_last, x_offset, y_offset.
constexpr uint16_t FIRST_FRAME = 1;
struct MovieContext {
  uint16_t x_skip = 0;
  uint16_t height = 0;
  uint16_t width = 0;
  uint8_t* frame_ptr = nullptr;
  uint32_t frame_address = 0;
  int16_t y_first = 0;
  int16_t y_last = 0;
  int16_t x_offset = 0;
  int16_t y_offset = 0;
  uint32_t frame_delay = 0;  // timer clocks from this frame to the next
  uint16_t result = 0;
  uint16_t flags = 0;
};

// Columns x1..x2 inclusive; rows counted from the bottom of the screen (y1 = 0 is the lowest).
struct FillRect {
  int16_t x1, y1, x2, y2;
  uint8_t color;
};

void VESA_Setup(uint16_t mode);
void SelectPage(int16_t page);
uint8_t* SetPage(uint32_t offset, uint32_t* left);
uint8_t* MovieSetPage(const MovieContext* ctx, int16_t row);
void ScrFill(const FillRect& rect);
void EMS_image_to_screen(uint16_t handle, uint16_t width, uint16_t height);
// Copies screen row y (driver_xres pixels) into row (at least driver_xres bytes).
void ReadScreenRow(uint16_t y, uint8_t* row);

void ResetBank();  // tests

}  // namespace vistrel
