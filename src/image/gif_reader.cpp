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

// Bit reader: bits not yet taken, least significant first, and the bytes left in the current
// sub-block.
uint64_t bits = 0;
uint32_t unread_bits = 0;
uint32_t block_left = 0;
bool data_ended = false;

// LZW state.
int code_size = 0;
uint16_t code_mask = 0, clear_code = 0, end_code = 0, first_free = 0, next_free = 0;
uint16_t prefix[GIF_MAX_CODES];
uint8_t suffix[GIF_MAX_CODES];
uint16_t length[GIF_MAX_CODES];  // bytes in each code's string
// Each code's last two bytes (the earlier one in the low byte) and the code two steps up its
// chain, so that a string is written two bytes per step: the walk up the chain is a run of
// dependent loads, and halving it is what makes decoding fast. Kept in step with prefix and
// suffix (zero where they are zero), so the bytes written are the same in every case.
uint16_t last_two[GIF_MAX_CODES];
uint16_t prefix2[GIF_MAX_CODES];
// One string of a code not yet in the table is one byte longer than the longest entry.
uint8_t stack[GIF_MAX_CODES + 1];

constexpr int PASS_START[4] = {0, 4, 2, 1};
constexpr int PASS_STEP[4] = {8, 8, 4, 2};

[[noreturn]] void Fail(int code) {
  if (gif_item->ems) Free_EMS(gif_item->ems);
  gif_item->ems = 0;
  Fatal_Error(code, gif_item->name);
}

// The file is read through the work buffer behind the palette, so that the many small reads of
// a GIF (block sizes, sub-blocks of any length) do not each go to DOS.
constexpr uint16_t GIF_READ_BUFFER = 32768;
uint8_t* in_buffer = nullptr;
uint32_t in_pos = 0, in_end = 0;

void Refill() {
  const int got = platform::DosRead(gif_item->handle, in_buffer, GIF_READ_BUFFER);
  if (got <= 0) Fail(ERR_GIF_EOF);
  in_pos = 0;
  in_end = uint32_t(got);
}

inline uint8_t ReadByte() {
  if (in_pos == in_end) Refill();
  return in_buffer[in_pos++];
}

void Read(uint8_t* dest, uint32_t n) {
  while (n > 0) {
    if (in_pos == in_end) Refill();
    const uint32_t m = std::min(n, in_end - in_pos);
    std::memcpy(dest, in_buffer + in_pos, m);
    in_pos += m;
    dest += m;
    n -= m;
  }
}

void Skip(uint32_t n) {
  const uint32_t here = std::min(n, in_end - in_pos);
  in_pos += here;
  if (n > here) {
    if (platform::DosSeek(gif_item->handle, int32_t(n - here), 1) < 0) Fail(ERR_GIF_EOF);
  }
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

// Takes bytes until n bits are there; false when the data ends first.
bool FillBits(int n) {
  // A code may span several sub-blocks, however short they are: keep taking bytes until it is
  // all there.
  while (uint32_t(n) > unread_bits) {
    if (block_left == 0) {
      block_left = ReadByte();
      if (block_left == 0) {
        // The data ended without its end code: take the block terminator as the end.
        data_ended = true;
        return false;
      }
    }
    if (in_pos == in_end) Refill();
    // As many bytes of this sub-block as the bit store holds, so that most codes need no refill.
    const uint32_t take = std::min({(64 - unread_bits) / 8, block_left, in_end - in_pos});
    for (uint32_t i = 0; i < take; ++i)
      bits |= uint64_t(in_buffer[in_pos + i]) << (unread_bits + 8 * i);
    in_pos += take;
    unread_bits += 8 * take;
    block_left -= take;
  }
  return true;
}

inline uint16_t GetCode(int n) {
  if (uint32_t(n) > unread_bits && !FillBits(n)) return end_code;
  const uint16_t code = uint16_t(bits & ((1u << n) - 1));
  bits >>= n;
  unread_bits -= uint32_t(n);
  return code;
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
  std::memset(prefix, 0, sizeof prefix);
  std::memset(suffix, 0, sizeof suffix);
  std::memset(length, 0, sizeof length);
  std::memset(last_two, 0, sizeof last_two);
  std::memset(prefix2, 0, sizeof prefix2);
  for (uint32_t i = 0; i < clear_code && i < GIF_MAX_CODES; ++i) length[i] = 1;
}

uint16_t GIFGetCode(int n) {
  return GetCode(n);
}

void DecodeGIF() {
  const uint8_t min_code_size = ReadByte();
  // Larger sizes would need codes beyond 12 bits and a table beyond 4096 entries.
  if (min_code_size > 11) Fail(ERR_GIF_CORRUPT);
  bits = 0;
  unread_bits = block_left = 0;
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
      code = GetCode(code_size);
      if (code == clear_code) break;
      if (code == end_code) return;
      // The string of the code, written back to front from its last byte: straight into the
      // memory image when it fits in the part of the row the cursor reaches, else through the
      // stack. A code one past the table is the previous string and its own first byte.
      const bool pending = code == next_free;
      uint32_t len = pending ? length[old] + 1u : length[code];
      uint16_t k = pending ? old : code;
      if (len == 0) len = 1;  // a code beyond the table: one wrong pixel, as good as any
      if (len > GIF_MAX_CODES + 1) Fail(ERR_GIF_CORRUPT);
      const bool direct = len <= out_left && x + len <= last_column + 1;
      uint8_t* const dest = direct ? out.ptr : stack;
      uint8_t* p = dest + len;
      if (pending) *--p = first;
      // Exactly len bytes are written whatever a damaged table holds.
      if (p > dest) {
        while (p > dest + 2) {
          p -= 2;
          p[0] = uint8_t(last_two[k]);
          p[1] = uint8_t(last_two[k] >> 8);
          k = prefix2[k];
        }
        if (p > dest + 1) {
          *--p = suffix[k];
          k = prefix[k];
        }
        *--p = uint8_t(k);
      }
      first = dest[0];
      // A full table is used as it stands until the encoder chooses to send a clear code.
      if (next_free < GIF_MAX_CODES) {
        suffix[next_free] = first;
        prefix[next_free] = old;
        last_two[next_free] = uint16_t(suffix[old] | first << 8);
        prefix2[next_free] = prefix[old];
        length[next_free] = uint16_t(std::min<uint32_t>(length[old] + 1u, GIF_MAX_CODES));
        ++next_free;
      }
      old = code;
      if (direct) {
        out.ptr += len;
        out.left -= len;
        out_left -= len;
        x += len;
        if (x > last_column) NextRow();
      } else {
        for (uint32_t i = 0; i < len; ++i) GIFPutPixel(stack[i]);
      }
      if (next_free > code_mask && code_size < 12) {
        ++code_size;
        code_mask = uint16_t(2 * code_mask + 1);
      }
    }
  }
}

void ReadGIF(ImageItem* item) {
  gif_item = item;
  in_buffer = work_buffer + 768;
  in_pos = in_end = 0;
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
        for (uint8_t size; (size = ReadByte()) != 0;) Skip(size);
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
