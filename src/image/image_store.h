#pragma once
// Writing a picture into its memory image. EMS_Pointer promises only a short reach from the
// address it maps, so long rows are written in pieces, each from a freshly mapped pointer.
#include <cstdint>

#include "memory/memory.h"

namespace vistrel {

// Allocates the memory image for `bytes` bytes of picture in 16 KiB pages (at least one);
// ends the program with code 2 when it cannot be had.
uint16_t AllocatePictureMemory(uint64_t bytes);

// Bytes that can be written from EMS_Pointer(handle, address): the rest of the address's page,
// or the promised 1024 bytes when the page ends sooner (then the next page is mapped too).
inline uint32_t ImageReach(uint32_t address) {
  uint32_t rest = EMS_PAGE_SIZE - address % EMS_PAGE_SIZE;
  return rest < 1024 ? 1024 : rest;
}

// A running write position in a memory image; the pointer is renewed whenever its reach is used.
struct ImageCursor {
  uint16_t handle = 0;
  uint32_t address = 0;
  uint8_t* ptr = nullptr;
  uint32_t left = 0;
};

inline void CursorSeek(ImageCursor& c, uint32_t address) {
  c.address = address;
  c.left = 0;
}

inline void CursorMap(ImageCursor& c) {
  c.ptr = EMS_Pointer(c.handle, c.address);
  c.left = ImageReach(c.address);
}

inline void CursorPut(ImageCursor& c, uint8_t v) {
  if (c.left == 0) CursorMap(c);
  *c.ptr++ = v;
  --c.left;
  ++c.address;
}

void CursorFill(ImageCursor& c, uint8_t v, uint32_t n);
void CursorCopy(ImageCursor& c, const uint8_t* src, uint32_t n);

}  // namespace vistrel
