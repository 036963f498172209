#include <algorithm>
#include <cstring>

#include "control/fatal_error.h"
#include "image/image_item.h"
#include "image/image_store.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace vistrel {
namespace {

constexpr uint16_t PCX_PIECE = 32767;

ImageItem* pcx_item = nullptr;

[[noreturn]] void Fail(int code) {
  if (pcx_item->ems) Free_EMS(pcx_item->ems);
  pcx_item->ems = 0;
  Fatal_Error(code, pcx_item->name);
}

void Seek(int32_t offset, int origin) {
  if (platform::DosSeek(pcx_item->handle, offset, origin) < 0) Fail(ERR_PCX_EOF);
}

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

void ReadPCX(ImageItem* item) {
  pcx_item = item;
  const int handle = item->handle;
  uint8_t* piece = work_buffer;

  // Only a 256-colour file carries the palette marker 769 bytes before its end.
  Seek(-769, 2);
  if (platform::DosRead(handle, piece, 1) != 1) Fail(ERR_PCX_EOF);
  if (piece[0] != 0x0C) Fail(ERR_PCX_UNSUPPORTED);

  Seek(0, 0);
  int got = platform::DosRead(handle, piece, PCX_PIECE);
  if (got < 128) Fail(ERR_PCX_EOF);
  if (piece[1] != 5 || piece[2] != 1 || piece[3] != 8) Fail(ERR_PCX_UNSUPPORTED);
  const uint16_t width = uint16_t(Word(piece + 8) - Word(piece + 4) + 1);
  const uint16_t height = uint16_t(Word(piece + 10) - Word(piece + 6) + 1);
  const uint8_t planes = piece[65];
  const uint32_t bytes_per_line = Word(piece + 66);
  item->width = width;
  item->height = height;
  item->ems = AllocatePictureMemory(uint64_t(width) * height);
  if (planes != 1) Fail(ERR_PCX_UNSUPPORTED);
  // Rows decode to their bytes per line and keep the first `width` of them, so fewer bytes per
  // line than pixels cannot make a picture.
  if (bytes_per_line < width) Fail(ERR_PCX_CORRUPT);

  uint32_t pos = 128, end = uint32_t(got);
  auto refill = [&] {
    got = platform::DosRead(handle, piece, PCX_PIECE);
    if (got <= 0) Fail(ERR_PCX_EOF);
    pos = 0;
    end = uint32_t(got);
  };
  auto next_byte = [&]() -> uint8_t {
    if (pos == end) refill();
    return piece[pos++];
  };

  // Rows lie one after another in the memory image, so one running cursor serves them all.
  ImageCursor out;
  out.handle = item->ems;
  CursorSeek(out, 0);
  for (uint32_t r = 0; r < height; ++r) {
    uint32_t x = 0;
    // Most rows lie whole in the piece and in the cursor's reach: then they are decoded with
    // plain pointers, as long as the piece surely holds two bytes per pixel still to come.
    if (out.left >= width && width > 0) {
      uint8_t* o = out.ptr;
      while (x < width && end - pos >= 2) {
        const uint8_t b = piece[pos];
        if ((b & 0xC0) != 0xC0) {
          o[x++] = b;
          ++pos;
        } else {
          const uint32_t n = b & 0x3Fu;
          if (n > bytes_per_line - x) break;  // left to the careful loop to refuse
          std::memset(o + x, piece[pos + 1], std::min<uint32_t>(n, width - x));
          x += n;
          pos += 2;
        }
      }
      const uint32_t done = std::min<uint32_t>(x, width);
      out.ptr += done;
      out.left -= done;
      out.address += done;
    }
    while (x < bytes_per_line) {
      if (pos == end) refill();
      if ((piece[pos] & 0xC0) != 0xC0) {
        // Single pixels are most of a photograph's bytes: take all that follow in the piece (up
        // to the row's end) in one copy.
        const uint32_t limit = std::min(end - pos, bytes_per_line - x);
        uint32_t k = 1;
        while (k < limit && (piece[pos + k] & 0xC0) != 0xC0) ++k;
        if (x < width) CursorCopy(out, piece + pos, std::min(k, width - x));
        pos += k;
        x += k;
        continue;
      }
      const uint32_t n = piece[pos++] & 0x3Fu;
      const uint8_t b = next_byte();
      if (x < width) CursorFill(out, b, std::min<uint32_t>(n, width - x));
      x += n;
    }
    // A run must not run on into the next row.
    if (x != bytes_per_line) Fail(ERR_PCX_CORRUPT);
  }

  Seek(-768, 2);
  if (platform::DosRead(handle, work_buffer, 768) != 768) Fail(ERR_PCX_EOF);
  for (int i = 0; i < 768; ++i) work_buffer[i] >>= 2;
}

}  // namespace vistrel
