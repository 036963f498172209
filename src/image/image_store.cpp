/*
 * Allocates a picture's memory image and writes runs into it through a cursor, splitting each run
 * wherever the mapped reach ends.
 */
#include "image/image_store.h"

#include <algorithm>
#include <cstring>

#include "control/fatal_error.h"

namespace vistrel {

uint16_t AllocatePictureMemory(uint64_t bytes) {
  uint64_t pages = std::max<uint64_t>(1, (bytes + EMS_PAGE_SIZE - 1) / EMS_PAGE_SIZE);
  // A count over 65535 would wrap in the cast and allocate too little, so it fails as 0.
  uint16_t handle = pages > 0xFFFF ? 0 : Malloc_EMS(uint16_t(pages));
  if (handle == 0) Fatal_Error(ERR_TOO_LARGE, dos_memory_flag ? "DOS" : "EMS");
  return handle;
}

void CursorFill(ImageCursor& c, uint8_t v, uint32_t n) {
  while (n > 0) {
    if (c.left == 0) CursorMap(c);
    uint32_t m = std::min(n, c.left);
    std::memset(c.ptr, v, m);
    c.ptr += m;
    c.left -= m;
    c.address += m;
    n -= m;
  }
}

void CursorCopy(ImageCursor& c, const uint8_t* src, uint32_t n) {
  while (n > 0) {
    if (c.left == 0) CursorMap(c);
    // With 100 bytes left and n = 300, this copies 100, then remaps for the other 200.
    uint32_t m = std::min(n, c.left);
    std::memcpy(c.ptr, src, m);
    src += m;
    c.ptr += m;
    c.left -= m;
    c.address += m;
    n -= m;
  }
}

}  // namespace vistrel
