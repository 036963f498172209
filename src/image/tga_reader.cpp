#include "image/tga_reader.h"

#include <algorithm>
#include <cstring>

#include "control/fatal_error.h"
#include "display/palette.h"
#include "image/image_item.h"
#include "image/image_store.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace vistrel {
namespace {

// Reader state, one file at a time.
int tga_handle = -1;
uint8_t* tga_buffer = nullptr;
uint32_t tga_pos = 0;
uint32_t tga_left = 0;
uint32_t run_pixels = 0;
uint32_t raw_pixels = 0;
uint8_t run_value[3] = {};
uint8_t tga_type = 0;
uint32_t tga_pixel_bytes = 1;

ImageItem* tga_item = nullptr;

[[noreturn]] void Fail(int code) {
  // The picture's memory goes back before the program ends, so a damaged file loses nothing.
  if (tga_item->ems) Free_EMS(tga_item->ems);
  tga_item->ems = 0;
  Fatal_Error(code, code == ERR_TGA_UNSUPPORTED ? nullptr : tga_item->name);
}

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// A colour map entry of 15, 16, 24 or 32 bits as a palette triple of 6-bit values.
void MapEntry(const uint8_t* e, uint8_t bits, uint8_t* rgb) {
  if (bits == 15 || bits == 16) {
    uint16_t v = Word(e);
    uint8_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    rgb[0] = uint8_t(r << 1 | r >> 4);
    rgb[1] = uint8_t(g << 1 | g >> 4);
    rgb[2] = uint8_t(b << 1 | b >> 4);
  } else {
    rgb[0] = e[2] >> 2;
    rgb[1] = e[1] >> 2;
    rgb[2] = e[0] >> 2;
  }
}

// True colour is shown through the 3-3-2 colour cube of the default palette.
inline uint8_t CubeIndex(uint8_t b, uint8_t g, uint8_t r) {
  return uint8_t((r & 0xE0) | ((g >> 3) & 0x1C) | (b >> 6));
}

}  // namespace

int TGAGetBytes(uint8_t* dest, uint32_t n) {
  while (n > tga_left) {
    std::memcpy(dest, tga_buffer + tga_pos, tga_left);
    dest += tga_left;
    n -= tga_left;
    tga_pos = 0;
    tga_left = 0;
    int got = platform::DosRead(tga_handle, tga_buffer, TGA_READ_BUFFER);
    if (got <= 0) return 1;
    tga_left = uint32_t(got);
  }
  std::memcpy(dest, tga_buffer + tga_pos, n);
  tga_pos += n;
  tga_left -= n;
  return 0;
}

int TGAUnpackBytes(uint8_t* dest, uint32_t n) {
  if (tga_type == 1 || tga_type == 2) return TGAGetBytes(dest, n);
  const uint32_t p = tga_pixel_bytes;
  while (n > 0) {
    if (run_pixels == 0 && raw_pixels == 0) {
      uint8_t h;
      // A packet header is read for every few pixels of a photograph: straight from the
      // buffer when it is there.
      if (tga_left > 0) {
        h = tga_buffer[tga_pos++];
        --tga_left;
      } else if (TGAGetBytes(&h, 1)) {
        return 1;
      }
      if (h & 0x80) {
        run_pixels = h - 127u;
        if (TGAGetBytes(run_value, p)) return 1;
      } else {
        raw_pixels = h + 1u;
      }
    }
    uint32_t m;
    if (run_pixels) {
      m = std::min(n, run_pixels * p);
      if (p == 1) {
        std::memset(dest, run_value[0], m);
      } else {
        for (uint32_t k = 0; k < m; k += p) std::memcpy(dest + k, run_value, p);
      }
      run_pixels -= m / p;
    } else {
      m = std::min(n, raw_pixels * p);
      if (TGAGetBytes(dest, m)) return 1;
      raw_pixels -= m / p;
    }
    dest += m;
    n -= m;
  }
  return 0;
}

void ReadTGA(ImageItem* item) {
  tga_item = item;
  tga_handle = item->handle;
  tga_buffer = work_buffer;
  tga_pos = tga_left = 0;
  run_pixels = raw_pixels = 0;
  uint8_t scratch[3 * 1024];

  uint8_t hdr[18];
  if (TGAGetBytes(hdr, sizeof hdr)) Fail(ERR_TGA_EOF);
  const uint8_t id_length = hdr[0], type = hdr[2], entry_bits = hdr[7];
  const uint8_t depth = hdr[16], descriptor = hdr[17];
  const uint16_t map_length = Word(hdr + 5);
  // Attribute bits count into the depth (a 32-bit pixel is 24 bits plus 8 of alpha), but only
  // 8-bit indices and 24-bit colours are pictures this program can show.
  const int tested = (depth + (descriptor & 0x0F)) & ~7;
  if ((tested != 8 && tested != 24) || (depth != 8 && depth != 24)) Fail(ERR_TGA_UNSUPPORTED);
  tga_type = type;
  tga_pixel_bytes = depth / 8;
  // A type this program cannot show is said to be so whatever follows the header: a grey-scale
  // file with a short or missing colour map is still unsupported, not cut short.
  const bool mapped = type == 1 || type == 9, true_colour = type == 2 || type == 10;
  if (!mapped && !true_colour) Fail(ERR_TGA_UNSUPPORTED);
  if (tga_pixel_bytes != (mapped ? 1u : 3u)) Fail(ERR_TGA_UNSUPPORTED);

  item->width = Word(hdr + 12);
  item->height = Word(hdr + 14);
  // The memory image holds one byte per pixel: true colour is reduced while reading.
  item->ems = AllocatePictureMemory(uint64_t(item->width) * item->height);

  if (TGAGetBytes(scratch, id_length)) Fail(ERR_TGA_EOF);

  uint8_t palette[768] = {};  // entries a short map does not set stay black
  const uint32_t entry_bytes = (entry_bits + 7u) / 8u;
  if (mapped) {
    if (entry_bits != 15 && entry_bits != 16 && entry_bits != 24 && entry_bits != 32)
      Fail(ERR_TGA_UNSUPPORTED);
    for (uint32_t i = 0; i < map_length; ++i) {
      uint8_t e[4];
      if (TGAGetBytes(e, entry_bytes)) Fail(ERR_TGA_EOF);
      if (i < 256) MapEntry(e, entry_bits, palette + 3 * i);
    }
  } else {
    std::memcpy(palette, default_palette, sizeof palette);
    // A map in front of true-colour data is not used, but it must be passed over.
    for (uint32_t i = 0; i < map_length; ++i)
      if (TGAGetBytes(scratch, entry_bytes)) Fail(ERR_TGA_EOF);
  }

  const bool top_origin = descriptor & 0x20;
  const uint16_t w = item->width, h = item->height;
  for (uint32_t i = 0; i < h; ++i) {
    uint32_t row = top_origin ? i : h - 1 - i;
    uint32_t address = row * w;
    uint32_t x = 0;
    while (x < w) {
      uint32_t n = std::min(w - x, ImageReach(address + x));
      uint8_t* dest = EMS_Pointer(item->ems, address + x);
      if (mapped) {
        if (TGAUnpackBytes(dest, n)) Fail(ERR_TGA_EOF);
      } else {
        n = std::min<uint32_t>(n, 1024);
        if (TGAUnpackBytes(scratch, 3 * n)) Fail(ERR_TGA_EOF);
        // Reading the file does not move the EMS window, so the pointer is still good.
        for (uint32_t k = 0; k < n; ++k)
          dest[k] = CubeIndex(scratch[3 * k], scratch[3 * k + 1], scratch[3 * k + 2]);
      }
      x += n;
    }
  }
  std::memcpy(work_buffer, palette, sizeof palette);
}

}  // namespace vistrel
