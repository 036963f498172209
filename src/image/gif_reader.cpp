#include "image/gif_reader.h"

#include <algorithm>
#include <cstring>

#include "control/fatal_error.h"
#include "image/image_item.h"
#include "image/image_store.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace vistrel {

uint8_t lscreen[7];
uint8_t idesc[9];

namespace {

ImageItem* gif_item = nullptr;
uint16_t screen_width = 0, screen_height = 0;

// Output position. `row` counts the image's rows in the order they arrive; `y` is the screen row
// they belong on (for an interlaced image, rows arrive pass by pass).
uint32_t left = 0, last_column = 0, x = 0;
uint32_t top = 0, image_height = 0, row = 0, y = 0;
bool interlaced = false;
int pass = 0;
bool row_dropped = false;
ImageCursor out;
uint32_t out_left = 0;  // pixels the cursor may still take in this row

// Bit reader: two carried bytes, one sub-block, two spare for the 24-bit fetch.
uint8_t bit_buffer[259];
uint32_t bit_position = 0;
uint32_t unread_bits = 0;
bool data_ended = false;

// LZW state.
int code_size = 0;
uint16_t code_mask = 0, clear_code = 0, end_code = 0, first_free = 0, next_free = 0;
uint16_t prefix[GIF_MAX_CODES];
uint8_t suffix[GIF_MAX_CODES];
uint8_t stack[GIF_MAX_CODES + 1];
uint32_t stack_top = 0;

constexpr int PASS_START[4] = {0, 4, 2, 1};
constexpr int PASS_STEP[4] = {8, 8, 4, 2};

[[noreturn]] void Fail(int code) {
  if (gif_item->ems) Free_EMS(gif_item->ems);
  gif_item->ems = 0;
  Fatal_Error(code, gif_item->name);
}

void Read(uint8_t* dest, uint16_t n) {
  if (n == 0) return;
  if (platform::DosRead(gif_item->handle, dest, n) != n) Fail(ERR_GIF_EOF);
}

uint8_t ReadByte() {
  uint8_t b;
  Read(&b, 1);
  return b;
}

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

void StartRow() {
  y = top + row;
  out_left = 0;
}

void NextRow() {
  x = left;
  if (!interlaced) {
    ++row;
  } else {
    row += PASS_STEP[pass];
    while (row >= image_height && pass < 3) row = PASS_START[++pass];
    // Rows beyond the last pass have no place in the image.
    if (row >= image_height) row_dropped = true;
  }
  StartRow();
}

inline void GIFPutPixel(uint8_t v) {
  if (out_left) {
    *out.ptr++ = v;
    --out.left;
    --out_left;
  } else if (x < screen_width && y < screen_height && !row_dropped) {
    CursorSeek(out, y * screen_width + x);
    CursorMap(out);
    out_left = std::min(out.left, screen_width - x);
    *out.ptr++ = v;
    --out.left;
    --out_left;
  }
  if (++x > last_column) NextRow();
}

}  // namespace

void GIFReadColormap(int n) {
  const uint16_t bytes = uint16_t(3u << (n + 1));
  Read(work_buffer, bytes);
  for (uint16_t i = 0; i < bytes; ++i) work_buffer[i] >>= 2;
}

void GIFInitTable(int min_code_size) {
  code_size = min_code_size + 1;
  code_mask = uint16_t((1u << code_size) - 1);
  clear_code = uint16_t(1u << min_code_size);
  end_code = uint16_t(clear_code + 1);
  first_free = next_free = uint16_t(clear_code + 2);
  stack_top = 0;
  std::memset(prefix, 0, sizeof prefix);
  std::memset(suffix, 0, sizeof suffix);
}

uint16_t GIFGetCode(int n) {
  // A code may span several sub-blocks, however short they are: keep appending until it is
  // all there.
  while (uint32_t(n) > unread_bits) {
    uint32_t append = 0;
    if (unread_bits) {
      uint32_t i = bit_position >> 3;
      append = (unread_bits + 7) >> 3;
      bit_buffer[0] = bit_buffer[i];
      bit_buffer[1] = bit_buffer[i + 1];
    }
    bit_position &= 7;
    uint8_t size = ReadByte();
    if (size == 0) {
      // The data ended without its end code: take the block terminator as the end.
      data_ended = true;
      return end_code;
    }
    Read(bit_buffer + append, size);
    unread_bits += 8u * size;
  }
  uint32_t i = bit_position >> 3, s = bit_position & 7;
  uint32_t v = bit_buffer[i] | bit_buffer[i + 1] << 8 | bit_buffer[i + 2] << 16;
  bit_position += uint32_t(n);
  unread_bits -= uint32_t(n);
  return uint16_t((v >> s) & ((1u << n) - 1));
}

void DecodeGIF() {
  const uint8_t min_code_size = ReadByte();
  // Larger sizes would need codes beyond 12 bits and a table beyond 4096 entries.
  if (min_code_size > 11) Fail(ERR_GIF_CORRUPT);
  bit_position = unread_bits = 0;
  data_ended = false;

  left = Word(idesc);
  top = Word(idesc + 2);
  const uint32_t width = Word(idesc + 4);
  image_height = Word(idesc + 6);
  interlaced = idesc[8] & 0x40;
  last_column = left + width - 1;
  x = left;
  row = 0;
  pass = 0;
  row_dropped = width == 0 || image_height == 0;
  out.handle = gif_item->ems;
  StartRow();

  for (;;) {
    GIFInitTable(min_code_size);
    uint16_t code = GIFGetCode(code_size);
    if (code == clear_code) continue;
    if (code == end_code) return;
    uint16_t old = code;
    uint8_t first = uint8_t(code);
    GIFPutPixel(first);
    for (;;) {
      code = GIFGetCode(code_size);
      if (code == clear_code) break;
      if (code == end_code) return;
      const uint16_t in = code;
      if (code == next_free) {
        stack[stack_top++] = first;
        code = old;
      }
      while (code >= first_free) {
        // A damaged file can link entries into a loop; no real string is longer than the table.
        if (stack_top >= GIF_MAX_CODES) Fail(ERR_GIF_CORRUPT);
        stack[stack_top++] = suffix[code];
        code = prefix[code];
      }
      first = uint8_t(code);
      stack[stack_top++] = first;
      // A full table is used as it stands until the encoder chooses to send a clear code.
      if (next_free < GIF_MAX_CODES) {
        suffix[next_free] = first;
        prefix[next_free] = old;
        ++next_free;
      }
      old = in;
      while (stack_top) GIFPutPixel(stack[--stack_top]);
      if (next_free > code_mask && code_size < 12) {
        ++code_size;
        code_mask = uint16_t(2 * code_mask + 1);
      }
    }
  }
}

void ReadGIF(ImageItem* item) {
  gif_item = item;
  uint8_t header[6];
  Read(header, sizeof header);
  if (std::memcmp(header, "GIF", 3) != 0) Fail(ERR_GIF_CORRUPT);
  Read(lscreen, sizeof lscreen);
  if (lscreen[4] & 0x80) GIFReadColormap(lscreen[4] & 7);
  screen_width = Word(lscreen);
  screen_height = Word(lscreen + 2);
  item->width = screen_width;
  item->height = screen_height;
  item->ems = AllocatePictureMemory(uint64_t(screen_width) * screen_height);
  for (;;) {
    switch (ReadByte()) {
      case 0x2C:
        Read(idesc, sizeof idesc);
        if (idesc[8] & 0x80) GIFReadColormap(idesc[8] & 7);
        DecodeGIF();
        break;
      case 0x21:
        ReadByte();
        for (uint8_t size; (size = ReadByte()) != 0;)
          if (platform::DosSeek(item->handle, size, 1) < 0) Fail(ERR_GIF_EOF);
        break;
      case 0x00:
        break;
      case 0x3B:
        return;
      default:
        Fail(ERR_GIF_CORRUPT);
    }
  }
}

}  // namespace vistrel
