#pragma once
// The GIF reader's pieces (ReadGIF itself is in image_item.h).
#include <cstdint>

namespace vistrel {

constexpr int GIF_MAX_CODES = 4096;

// The logical screen descriptor and the image descriptor, as stored in the file.
extern uint8_t lscreen[7];
extern uint8_t idesc[9];

void GIFReadColormap(int n);
void GIFInitTable(int min_code_size);
void DecodeGIF();

}  // namespace vistrel
