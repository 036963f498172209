#pragma once
// PCX writer for test pictures: version 5, one 8-bit plane, run-length rows and the 256-colour
// palette at the end; every header field can be set to a wrong value, rows can carry padding,
// and runs can be allowed to run on from one row into the next.
#include <cstdint>
#include <vector>

namespace vistrel::tools {

struct PcxPicture {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;   // width * height, top row first
  std::vector<uint8_t> palette;  // 768 bytes, 8-bit RGB
  uint16_t xmin = 0, ymin = 0;
  int bytes_per_line = -1;  // -1: width rounded up to even; padding bytes are 0
  uint8_t version = 5, encoding = 1, bits_per_pixel = 8, planes = 1;
  bool palette_marker = true;
  bool runs_across_rows = false;  // encode all rows as one stream
  int max_run = 63;               // longest run a count byte holds (0..63)
};

std::vector<uint8_t> WritePcx(const PcxPicture& picture);

}  // namespace vistrel::tools
