// The GIF snapshot: GIF87a, the DAC's 256 colours as the global colour table, and the whole
// screen as one image compressed with LZW.
#include <cstring>

#include "control/fatal_error.h"
#include "display/video_mode.h"
#include "image/snap_output.h"
#include "image/snapshot.h"
#include "platform/dos.h"

namespace vistrel {

namespace {

constexpr uint16_t CLEAR_CODE = 256;
constexpr uint16_t END_CODE = 257;
constexpr uint16_t FIRST_FREE = 258;
constexpr uint32_t MAX_CODES = 4096;
constexpr int MAX_CODE_SIZE = 12;
constexpr uint32_t SUB_BLOCK = 255;

SnapOut gif_out;

// The code table: each string in it is a code already there (its prefix) and one more byte, and
// is found by those two through an open-addressed hash, at most a quarter full, so a lookup
// takes one probe or two. A slot holds prefix << 20 | byte << 12 | code; 0 is a free slot (no
// added code is 0). A table of links from each code to its extensions would walk several of
// them per pixel, and the wrong turns at each step cost a snapshot of 1024x768 twice the time.
constexpr int HASH_BITS = 14;
constexpr uint32_t HASH_SIZE = 1u << HASH_BITS;
uint32_t strings[HASH_SIZE];
int code_size = 0;
uint32_t next_free = 0;

// Bits not yet in a whole byte, least significant first, and the sub-block being filled (its
// size byte in front).
uint32_t bit_buffer = 0;
int bit_count = 0;
uint8_t sub_block[1 + SUB_BLOCK];
uint32_t block_bytes = 0;

void InitTable() {
  code_size = 9;
  next_free = FIRST_FREE;
  std::memset(strings, 0, sizeof strings);
}

// Data collects in the work area, so that the file is written in large pieces; with no room
// there it goes straight to the file.
void Emit(const uint8_t* data, uint32_t n) {
  if (gif_out.size >= 1 + SUB_BLOCK) {
    SnapPut(gif_out, data, n);
  } else {
    SnapWrite(gif_out, data, n);
  }
}

void EndSubBlock(uint32_t n) {
  sub_block[0] = uint8_t(n);
  Emit(sub_block, 1 + n);
  block_bytes = 0;
}

inline void PutBits(uint16_t code) {
  bit_buffer |= uint32_t(code) << bit_count;
  bit_count += code_size;
  while (bit_count >= 8) {
    sub_block[1 + block_bytes++] = uint8_t(bit_buffer);
    bit_buffer >>= 8;
    bit_count -= 8;
    if (block_bytes == SUB_BLOCK) EndSubBlock(SUB_BLOCK);
  }
}

// The last sub-block holds the bits left over and the rest of their byte, zero; when they
// fill whole bytes it ends with one byte of zero bits all the same.
void EndData() {
  if (block_bytes == 0 && bit_count == 0) return;
  sub_block[1 + block_bytes++] = uint8_t(bit_buffer);
  bit_buffer = 0;
  bit_count = 0;
  EndSubBlock(block_bytes);
}

void EncodeGIF() {
  bit_buffer = 0;
  bit_count = 0;
  block_bytes = 0;
  InitTable();
  PutBits(CLEAR_CODE);
  // The rows are one stream: strings run on from one row into the next.
  uint32_t prefix = SnapRow(0)[0];
  uint32_t start = 1;
  for (uint16_t y = 0; y < driver_yres; ++y) {
    const uint8_t* row = SnapRow(y);
    for (uint32_t x = start; x < driver_xres; ++x) {
      const uint8_t v = row[x];
      const uint32_t key = prefix << 8 | v;
      uint32_t h = (key * 2654435761u) >> (32 - HASH_BITS);
      uint32_t entry;
      while ((entry = strings[h]) != 0 && entry >> 12 != key) h = (h + 1) & (HASH_SIZE - 1);
      if (entry != 0) {
        prefix = entry & 0xFFF;
        continue;
      }
      if (next_free < MAX_CODES) strings[h] = key << 12 | next_free;
      PutBits(uint16_t(prefix));
      prefix = v;
      ++next_free;
      if (next_free > (1u << code_size)) {
        if (code_size < MAX_CODE_SIZE) {
          ++code_size;
        } else {
          // Every code is in use and this string could not be added: start an empty table.
          PutBits(CLEAR_CODE);
          InitTable();
        }
      }
    }
    start = 0;
  }
  PutBits(uint16_t(prefix));
  PutBits(END_CODE);
  EndData();
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

int SnapGIF(const char* name, uint8_t* buffer, uint32_t size) {
  const int file = SnapCreate(name);
  if (file == -1) return -1;
  SnapOpen(gif_out, file, name, ERR_GIF_EOF, buffer, size);

  uint8_t head[13 + 768 + 11];
  std::memcpy(head, "GIF87a", 6);
  Put16(head + 6, driver_xres);
  Put16(head + 8, driver_yres);
  head[10] = 0xD7;  // a global table of 256 colours, 6 bits per primary
  head[11] = 0;
  head[12] = 0;
  ReadDacColours(head + 13);
  uint8_t* image = head + 13 + 768;
  image[0] = 0x2C;
  Put16(image + 1, 0);
  Put16(image + 3, 0);
  Put16(image + 5, driver_xres);
  Put16(image + 7, driver_yres);
  image[9] = 0;  // no local table, not interlaced
  image[10] = 8;
  SnapWrite(gif_out, head, sizeof head);

  EncodeGIF();
  const uint8_t trailer[2] = {0x00, 0x3B};
  Emit(trailer, sizeof trailer);
  SnapFlush(gif_out);
  platform::DosClose(file);
  return 0;
}

}  // namespace vistrel
