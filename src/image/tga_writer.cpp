// The TGA snapshot: run-length encoded and colour-mapped, 8 bits per pixel, with a 32-bit colour
// map from the DAC, the bottom row first, each row encoded on its own.
#include <cstring>

#include "control/fatal_error.h"
#include "display/video_mode.h"
#include "image/snap_output.h"
#include "image/snapshot.h"
#include "platform/dos.h"

namespace vistrel {

namespace {

constexpr uint32_t TGA_PACKET_MAX = 128;

SnapOut tga_out;

// One encoded row: at most two bytes per pixel (a run's two bytes hold two pixels or more, a raw
// packet's header goes with one pixel at least). The row goes to the output in one piece:
// handing it over packet by packet, a byte or two at a time, cost more than the encoding.
uint8_t tga_row[2 * SNAP_ROW_MAX];

uint8_t* PutRun(uint8_t* p, uint32_t run, uint8_t value) {
  *p++ = uint8_t(run + 127);
  *p++ = value;
  return p;
}

uint8_t* PutRaw(uint8_t* p, const uint8_t* bytes, uint32_t raw) {
  *p++ = uint8_t(raw - 1);
  std::memcpy(p, bytes, raw);
  return p + raw;
}

void ScrWriteTargaHdr() {
  uint8_t header[18] = {};
  header[1] = 1;  // a colour map
  header[2] = 9;  // colour-mapped, run-length encoded
  header[5] = 0;  // 256 entries
  header[6] = 1;
  header[7] = 32;  // bits per entry
  header[12] = uint8_t(driver_xres);
  header[13] = uint8_t(driver_xres >> 8);
  header[14] = uint8_t(driver_yres);
  header[15] = uint8_t(driver_yres >> 8);
  header[16] = 8;
  SnapWrite(tga_out, header, sizeof header);

  uint8_t rgb[768];
  ReadDacColours(rgb);
  uint8_t map[1024];
  for (int i = 0; i < 256; ++i) {
    map[4 * i] = rgb[3 * i + 2];
    map[4 * i + 1] = rgb[3 * i + 1];
    map[4 * i + 2] = rgb[3 * i];
    map[4 * i + 3] = 255;  // opaque: readers that honour the alpha byte show the colour
  }
  SnapWrite(tga_out, map, sizeof map);
}

// Two equal neighbours always start a run; runs and raw packets hold at most 128 pixels, and no
// packet crosses the end of the row. Returns the end of the packets written from `p`.
uint8_t* TGAPackRow(const uint8_t* row, uint32_t n, uint8_t* p) {
  uint32_t run = 0, raw = 0;
  uint8_t prev = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t v = row[i];
    if (run > 0) {
      if (v == prev && run < TGA_PACKET_MAX) {
        ++run;
      } else {
        p = PutRun(p, run, prev);
        run = 0;
        raw = 1;
      }
    } else if (raw > 0) {
      if (v == prev) {
        // The previous byte opens the run; the bytes before it go as they are.
        if (raw > 1) p = PutRaw(p, row + i - raw, raw - 1);
        raw = 0;
        run = 2;
      } else if (raw == TGA_PACKET_MAX) {
        p = PutRaw(p, row + i - raw, raw);
        raw = 1;
      } else {
        ++raw;
      }
    } else {
      raw = 1;
    }
    prev = v;
  }
  if (run > 0) {
    p = PutRun(p, run, prev);
  } else if (raw > 0) {
    p = PutRaw(p, row + n - raw, raw);
  }
  return p;
}

}  // namespace

int SnapTGA(const char* name, uint8_t* buffer, uint32_t size) {
  const int file = SnapCreate(name);
  if (file == -1) return -1;
  SnapOpen(tga_out, file, name, ERR_TGA_EOF, buffer, size);
  ScrWriteTargaHdr();
  for (int32_t y = int32_t(driver_yres) - 1; y >= 0; --y) {
    const uint8_t* end = TGAPackRow(SnapRow(uint16_t(y)), driver_xres, tga_row);
    SnapPut(tga_out, tga_row, uint32_t(end - tga_row));
  }
  SnapFlush(tga_out);
  platform::DosClose(file);
  return 0;
}

}  // namespace vistrel
