// Start-up of the memory manager: EMS or one DOS block for the memory images, the two work
// buffers, and the XMS block.
#include "memory/memory.h"

#include <cstring>

#include "control/fatal_error.h"
#include "platform/pc.h"
#include "platform/runtime.h"

namespace vistrel {

uint16_t dos_memory_flag = 0;
uint8_t* dos_memory = nullptr;
uint32_t dos_memory_avail = 0;
uint16_t EMS_segment = 0;
uint16_t EMS_handle = 0;
uint16_t current_page = 0;
uint32_t frame_offset = 0;
uint8_t* work_buffer = nullptr;
uint8_t* work_buffer2 = nullptr;
uint16_t XMS_Driver_Present = 0;
platform::FarPtr XMS_Driver = 0;
uint16_t XMS_Handle = 0;
uint16_t XMS_Size = 0;
uint8_t EMM[16];

namespace {
// Kept back from the far heap for the program's other allocations (scripts, pictures' tables).
constexpr uint32_t DOS_RESERVE = 20000;
// Below this the DOS block cannot hold a work buffer and a useful image area.
constexpr uint32_t DOS_MINIMUM = 150000;
constexpr uint32_t WORK_BUFFER_BYTES = 65536 + 16;  // 64 KiB plus room to align
constexpr uint16_t WORK_BUFFER_PARAGRAPHS = 0x1000;
const char EMS_DEVICE_NAME[] = "EMMXXXX0";

bool EmsDriverInstalled() {
  const uint16_t seg = platform::far_seg(platform::getvect(0x67));
  for (uint16_t i = 0; i < 8; ++i) {
    const uint8_t* c = platform::MK_FP(seg, uint16_t(0x000A + i));
    if (c == nullptr || *c != uint8_t(EMS_DEVICE_NAME[i])) return false;
  }
  return true;
}

// The paragraph that starts at or after p, at offset 0.
uint8_t* AlignToParagraph(uint8_t* p) {
  const uint16_t off = platform::FP_OFF(p);
  return platform::MK_FP(uint16_t(platform::FP_SEG(p) + (off + 15) / 16), 0);
}

uint16_t Ems(uint8_t function, platform::Regs& r) {
  r.set_ah(function);
  platform::int86(0x67, r);
  return r.ah();
}

void FindXms() {
  platform::Regs r;
  r.ax = 0x4300;
  platform::int86(0x2F, r);
  if (r.al() != 0x80) return;
  XMS_Driver_Present = 1;
  r = platform::Regs{};
  r.ax = 0x4310;
  platform::int86(0x2F, r);
  XMS_Driver = platform::make_far(r.es, r.bx);

  r = platform::Regs{};
  r.set_ah(0x08);
  platform::call_far(XMS_Driver, r);
  XMS_Size = r.ax;  // the largest free block, in KiB
  r = platform::Regs{};
  r.set_ah(0x09);
  r.dx = XMS_Size;
  platform::call_far(XMS_Driver, r);
  if (r.ax != 1) {
    XMS_Driver_Present = 0;
    XMS_Size = 0;
    return;
  }
  XMS_Handle = r.dx;
}
}  // namespace

int Init_Memory() {
  const uint32_t heap = platform::farcoreleft();
  // A heap smaller than the reserve leaves nothing for images (not a wrapped-around huge size).
  dos_memory_avail = heap > DOS_RESERVE ? heap - DOS_RESERVE : 0;

  if (EmsDriverInstalled()) {
    platform::Regs r;
    if (Ems(0x40, r) == 0) {
      r = platform::Regs{};
      if (Ems(0x41, r) != 0) return ERR_EMS_FAILED;
      EMS_segment = r.bx;
      r = platform::Regs{};
      if (Ems(0x42, r) != 0) return ERR_EMS_FAILED;
      const uint32_t free_bytes = uint32_t(r.bx) * EMS_PAGE_SIZE;
      if (free_bytes >= dos_memory_avail) {
        uint8_t* first = platform::farmalloc(WORK_BUFFER_BYTES);
        if (first == nullptr) return ERR_DOS_MEMORY;
        work_buffer = AlignToParagraph(first);
        uint8_t* second = platform::farmalloc(WORK_BUFFER_BYTES);
        if (second == nullptr) return ERR_DOS_MEMORY;
        work_buffer2 = AlignToParagraph(second);
        dos_memory_flag = 0;
        return 0;  // with EMS for the images, XMS is not needed
      }
    }
  }

  uint8_t* block = nullptr;
  while (dos_memory_avail > 0) {
    block = platform::farmalloc(dos_memory_avail);
    if (block != nullptr) break;
    dos_memory_avail = dos_memory_avail > 16 ? dos_memory_avail - 16 : 0;
  }
  if (block == nullptr) return ERR_DOS_MEMORY;
  if (dos_memory_avail < DOS_MINIMUM) return ERR_DOS_MEMORY;

  work_buffer = AlignToParagraph(block);
  dos_memory_avail -= 16;
  // The image area follows the first work buffer; the second work buffer shares its first
  // 64 KiB (only the VSL player uses it, and never while an image is held).
  dos_memory = platform::MK_FP(uint16_t(platform::FP_SEG(work_buffer) + WORK_BUFFER_PARAGRAPHS), 0);
  work_buffer2 = dos_memory;
  dos_memory_avail -= 65536;
  dos_memory_flag = 1;

  FindXms();
  return 0;
}

void ResetMemory() {
  // The blocks themselves belong to the emulated PC's heap, which a test discards with its
  // machine; here the program forgets them.
  dos_memory_flag = 0;
  dos_memory = nullptr;
  dos_memory_avail = 0;
  EMS_segment = 0;
  EMS_handle = 0;
  current_page = 0;
  frame_offset = 0;
  work_buffer = nullptr;
  work_buffer2 = nullptr;
  XMS_Driver_Present = 0;
  XMS_Driver = 0;
  XMS_Handle = 0;
  XMS_Size = 0;
  std::memset(EMM, 0, sizeof EMM);
}

}  // namespace vistrel
