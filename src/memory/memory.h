#pragma once
// Memory images of movies and pictures in EMS or in one DOS block, the work buffers, and XMS.
#include <cstdint>

#include "platform/regs.h"

namespace vistrel {

constexpr uint32_t EMS_PAGE_SIZE = 16384;

extern uint16_t dos_memory_flag;
extern uint8_t* dos_memory;
extern uint32_t dos_memory_avail;
extern uint16_t EMS_segment;
extern uint16_t EMS_handle;
extern uint16_t current_page;
extern uint32_t frame_offset;
extern uint8_t* work_buffer;
extern uint8_t* work_buffer2;
extern uint16_t XMS_Driver_Present;
extern platform::FarPtr XMS_Driver;
extern uint16_t XMS_Handle;
extern uint16_t XMS_Size;
extern uint8_t EMM[16];

int Init_Memory();
uint16_t Malloc_EMS(uint16_t pages);
uint16_t Malloc_all_EMS(uint16_t* pages);
void Free_EMS(uint16_t handle);
void Free_XMS(uint16_t handle);
uint8_t* EMS_Pointer(uint16_t handle, uint32_t address);
uint8_t* goto_EMS_address(uint32_t address);
uint8_t* next_EMS_page();
uint8_t* advance_EMS_pages(uint16_t n);
uint8_t* first_EMS_page();
uint16_t Transfer_to_XMS(const uint8_t* source, uint32_t offset, uint32_t length);
uint16_t Transfer_from_XMS(uint32_t offset, uint8_t* destination, uint32_t length);

void ResetMemory();  // tests: forgets what Init_Memory set up (the heap goes with the machine)

}  // namespace vistrel
