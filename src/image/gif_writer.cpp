// The GIF snapshot: GIF87a, the DAC's 256 colours as the global colour table, and the whole
// screen as one image compressed with LZW. The code table is a tree of first-child and
// next-sibling links kept in the caller's work area, so a lookup walks only the strings that
// share one prefix and nothing needs hashing.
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
constexpr uint32_t TABLE_BYTES = 3 * MAX_CODES * sizeof(uint16_t);
constexpr uint32_t SUB_BLOCK = 255;

SnapOut gif_out;

// The code tables in the work area: for code k, the last byte of its string, the first code
// that extends it by a byte, and the next code with the same prefix (0: none, since no added
// code is below FIRST_FREE).
uint16_t* child = nullptr;
uint16_t* suffix = nullptr;
uint16_t* sibling = nullptr;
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
  std::memset(child, 0, TABLE_BYTES);
}

// Data collects in the part of the work area behind the tables, so that the file is written in
// large pieces; with no room there it goes straight to the file.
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
      uint16_t* link = &child[prefix];
      uint32_t k = *link;
      while (k != 0 && suffix[k] != v) {
        link = &sibling[k];
        k = *link;
      }
      if (k != 0) {
        prefix = k;
        continue;
      }
      if (next_free < MAX_CODES) {
        *link = uint16_t(next_free);
        suffix[next_free] = v;
      }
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
  if (size < TABLE_BYTES) SnapFail(file, name, ERR_GIF_EOF);
  child = reinterpret_cast<uint16_t*>(buffer);
  suffix = child + MAX_CODES;
  sibling = suffix + MAX_CODES;
  SnapOpen(gif_out, file, name, ERR_GIF_EOF, buffer + TABLE_BYTES, size - TABLE_BYTES);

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
