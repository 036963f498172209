#pragma once
// A picture to show: its reader, parameter text and path, and what the reader found.
#include <cstdint>

namespace vistrel {

struct ImageItem;
using ImageReader = void (*)(ImageItem* item);

struct ImageItem {
  ImageReader reader = nullptr;
  char* params = nullptr;
  char* name = nullptr;
  int handle = -1;
  uint16_t ems = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

int ShowImage(ImageItem* item);  // 0 to go on, -1 when the user quit
void ReadTGA(ImageItem* item);
void ReadGIF(ImageItem* item);
void ReadPCX(ImageItem* item);

}  // namespace vistrel
