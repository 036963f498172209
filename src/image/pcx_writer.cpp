// The PCX snapshot: version 5, one plane of 8 bits, each row run-length encoded on its own, and
// the 256 colours of the DAC behind the 0Ch marker at the end.

#include "control/fatal_error.h"
#include "display/video_mode.h"
#include "image/snap_output.h"
#include "image/snapshot.h"
#include "platform/dos.h"

namespace vistrel {

namespace {

constexpr uint8_t PCX_COUNT = 0xC0;  // a byte with both top bits set is a count
constexpr uint8_t PCX_RUN_MAX = 63;

// One encoded row: at most two bytes per pixel.
uint8_t pcx_row[2 * SNAP_ROW_MAX];

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// n pixels of value v: a lone pixel as itself unless it could be taken for a count.
inline uint8_t* PutPending(uint8_t* p, uint8_t v, uint32_t n) {
  if (n == 1 && (v & PCX_COUNT) != PCX_COUNT) {
    *p++ = v;
  } else {
    *p++ = uint8_t(PCX_COUNT | n);
    *p++ = v;
  }
  return p;
}

// At most two bytes per pixel: a lone value of C0h or more.
uint8_t* EncodeRow(const uint8_t* row, uint32_t width, uint8_t* p) {
  uint32_t n = 0;
  uint8_t last = 0;
  for (uint32_t i = 0; i < width; ++i) {
    const uint8_t v = row[i];
    if (v == last) {
      if (++n == PCX_RUN_MAX) {
        *p++ = uint8_t(PCX_COUNT | PCX_RUN_MAX);
        *p++ = v;
        n = 0;
      }
    } else {
      if (n > 0) p = PutPending(p, last, n);
      last = v;
      n = 1;
    }
  }
  if (n > 0) p = PutPending(p, last, n);
  return p;
}

}  // namespace

void WritePCX(int file, const char* name, uint8_t* buffer, uint32_t size) {
  if (platform::DosSeek(file, 0, 0) == -1) SnapFail(file, name, ERR_PCX_EOF);
  SnapOut out;
  SnapOpen(out, file, name, ERR_PCX_EOF, buffer, size);

  uint8_t h[128] = {};
  h[0] = 0x0A;  // the PCX maker's mark, which every reader checks
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  Put16(h + 8, uint16_t(driver_xres - 1));
  Put16(h + 10, uint16_t(driver_yres - 1));
  Put16(h + 12, driver_xres);
  Put16(h + 14, driver_yres);
  h[65] = 1;
  Put16(h + 66, driver_xres);
  SnapPut(out, h, sizeof h);

  for (uint16_t y = 0; y < driver_yres; ++y) {
    const uint8_t* end = EncodeRow(SnapRow(y), driver_xres, pcx_row);
    SnapPut(out, pcx_row, uint32_t(end - pcx_row));
  }

  uint8_t tail[769];
  tail[0] = 0x0C;
  ReadDacColours(tail + 1);
  SnapPut(out, tail, sizeof tail);
  SnapFlush(out);
}

int SnapPCX(const char* name, uint8_t* buffer, uint32_t size) {
  const int file = SnapCreate(name);
  if (file == -1) return -1;
  WritePCX(file, name, buffer, size);
  platform::DosClose(file);
  return 0;
}

}  // namespace vistrel
