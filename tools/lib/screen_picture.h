#pragma once
// Header only, for tests and benchmarks on an emulated PC: puts a picture of the whole screen of
// the current mode there through the program's own drawing, and a palette into the DAC.
#include <cstdint>
#include <vector>

#include "display/bank.h"
#include "display/palette.h"
#include "image/image_store.h"
#include "memory/memory.h"

namespace vistrel::tools {

// `pixels`: driver_xres x driver_yres, top row first; `palette`: 768 6-bit values.
inline void PutScreen(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette,
                      uint16_t width, uint16_t height) {
  const uint16_t handle = AllocatePictureMemory(pixels.size());
  ImageCursor c;
  c.handle = handle;
  CursorSeek(c, 0);
  CursorCopy(c, pixels.data(), uint32_t(pixels.size()));
  EMS_image_to_screen(handle, width, height);
  Free_EMS(handle);
  SetPalette(palette.data(), 0);
}

}  // namespace vistrel::tools
