// Memory images: allocation and the 64 KiB window of four 16 KiB pages, over EMS or over the
// one contiguous DOS block.
#include <cstdint>

#include "memory/memory.h"
#include "platform/pc.h"

namespace vistrel {

namespace {
constexpr uint16_t PAGE_PARAGRAPHS = 0x400;
constexpr uint32_t EMS_POINTER_REACH = 1024;

void MapPage(uint8_t physical, uint16_t logical, uint16_t handle) {
  platform::Regs r;
  r.ax = uint16_t(0x4400 | physical);
  r.bx = logical;
  r.dx = handle;
  platform::int86(0x67, r);
}

void MapWindow() {
  for (uint8_t i = 0; i < 4; ++i) MapPage(i, uint16_t(current_page + i), EMS_handle);
}

uint16_t DosSegment() {
  return platform::FP_SEG(dos_memory);
}

uint8_t* WindowStart() {
  if (dos_memory_flag)
    return platform::MK_FP(uint16_t(DosSegment() + current_page * PAGE_PARAGRAPHS), 0);
  MapWindow();
  return platform::MK_FP(EMS_segment, 0);
}
}  // namespace

uint16_t Malloc_EMS(uint16_t pages) {
  if (dos_memory_flag) return uint32_t(pages) * EMS_PAGE_SIZE <= dos_memory_avail ? 1 : 0;
  platform::Regs r;
  r.ax = 0x4300;
  r.bx = pages;
  platform::int86(0x67, r);
  return r.ah() != 0 ? 0 : r.dx;
}

uint16_t Malloc_all_EMS(uint16_t* pages) {
  if (dos_memory_flag) {
    // A last partial page counts as a page.
    *pages = uint16_t((uint64_t(dos_memory_avail) + EMS_PAGE_SIZE - 1) / EMS_PAGE_SIZE);
    return 1;
  }
  platform::Regs r;
  r.ax = 0x4200;
  platform::int86(0x67, r);
  *pages = r.bx;
  return Malloc_EMS(*pages);
}

void Free_EMS(uint16_t handle) {
  if (dos_memory_flag || handle == 0) return;
  platform::Regs r;
  r.ax = 0x4500;
  r.dx = handle;
  platform::int86(0x67, r);
  EMS_handle = 0;
}

uint8_t* EMS_Pointer(uint16_t handle, uint32_t address) {
  if (dos_memory_flag) {
    return platform::MK_FP(uint16_t(DosSegment() + address / 16), uint16_t(address % 16));
  }
  const uint16_t page = uint16_t(address / EMS_PAGE_SIZE);
  const uint16_t o = uint16_t(address % EMS_PAGE_SIZE);
  MapPage(0, page, handle);
  // A second page only when the first leaves fewer than the promised bytes.
  if (EMS_PAGE_SIZE - o < EMS_POINTER_REACH) MapPage(1, uint16_t(page + 1), handle);
  return platform::MK_FP(EMS_segment, o);
}

uint8_t* goto_EMS_address(uint32_t address) {
  const uint32_t a = address - frame_offset;
  current_page = uint16_t(a / EMS_PAGE_SIZE);
  const uint16_t o = uint16_t(a % EMS_PAGE_SIZE);
  if (dos_memory_flag) {
    return platform::MK_FP(uint16_t(DosSegment() + current_page * PAGE_PARAGRAPHS), o);
  }
  MapWindow();
  return platform::MK_FP(EMS_segment, o);
}

uint8_t* advance_EMS_pages(uint16_t n) {
  current_page = uint16_t(current_page + n);
  return WindowStart();
}

// The page that was the window's last quarter becomes its first.
uint8_t* next_EMS_page() {
  return advance_EMS_pages(3);
}

uint8_t* first_EMS_page() {
  current_page = 0;
  if (dos_memory_flag) return dos_memory;
  return WindowStart();
}

}  // namespace vistrel
