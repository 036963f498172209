#pragma once
// GIF writer for test pictures: several images at offsets, global and local colour tables,
// interlace, any LZW minimum code size, sub-blocks of any size, and a choice of what the encoder
// does when its code table is full (clear it, or go on with the full table).
#include <cstdint>
#include <vector>

namespace vistrel::tools {

struct GifFrame {
  uint16_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;         // width * height, top row first, in display order
  std::vector<uint8_t> local_palette;  // 8-bit RGB triples, 2..256 entries (a power of two)
  bool interlace = false;
};

struct GifPicture {
  uint16_t width = 0, height = 0;       // logical screen
  std::vector<uint8_t> global_palette;  // 8-bit RGB triples, a power of two entries, or empty
  std::vector<GifFrame> frames;
  bool gif89 = false;           // version 89a with a graphic control and a comment extension
  uint8_t min_code_size = 8;    // 2..8
  int sub_block_size = 255;     // 1..255 bytes of data per sub-block
  bool clear_when_full = true;  // false: once 4096 codes are in use, go on without a clear code
  bool trailer = true;
};

// What the encoder did, so that a test can show its fixture reaches the case it is about.
struct GifStats {
  int clear_codes = 0;       // clear codes sent after the first
  int full_table_codes = 0;  // codes sent while all 4096 codes were in use
  int max_code_size = 0;
};

std::vector<uint8_t> WriteGif(const GifPicture& picture, GifStats* stats = nullptr);

// The LZW data of one image: min code size byte, sub-blocks, block terminator.
std::vector<uint8_t> EncodeGifData(const std::vector<uint8_t>& pixels, uint8_t min_code_size,
                                   int sub_block_size, bool clear_when_full,
                                   GifStats* stats = nullptr);

}  // namespace vistrel::tools
