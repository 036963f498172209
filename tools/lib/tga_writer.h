#pragma once
// TGA writer for test pictures: colour-mapped (types 1 and 9) and true-colour (types 2 and 10)
// pictures, raw or run-length, with either origin, an image ID, colour maps of 15, 16, 24 or 32
// bits per entry and of any length, and run-length packets that may run on into the next row.
#include <cstdint>
#include <vector>

namespace vistrel::tools {

struct TgaPicture {
  uint16_t width = 0, height = 0;
  // Colour-mapped: one index per pixel; true colour: red, green, blue per pixel. Top row first.
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 8-bit RGB triples: the colour map (any number of entries)
  uint8_t image_type = 1;        // 1, 9 colour-mapped; 2, 10 true colour; anything for tests
  uint8_t map_entry_bits = 24;   // 15, 16, 24 or 32
  bool top_origin = false;       // image descriptor bit 5
  uint8_t pixel_depth = 0;       // 0: 8 or 24 by type
  uint8_t attribute_bits = 0;    // image descriptor bits 0-3
  std::vector<uint8_t> image_id;
  bool packets_across_rows = false;  // run-length: encode all rows as one stream
};

std::vector<uint8_t> WriteTga(const TgaPicture& picture);

}  // namespace vistrel::tools
