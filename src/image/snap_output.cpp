// The snapshot writers' file, buffer and screen access.
#include "image/snap_output.h"

#include <algorithm>
#include <cstring>

#include "control/fatal_error.h"
#include "display/bank.h"
#include "display/video_mode.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

// DOS takes at most 64 KiB less one byte per write; half of that keeps every piece well inside.
constexpr uint16_t SNAP_PIECE = 32767;

uint8_t snap_row[SNAP_ROW_MAX];

}  // namespace

int SnapCreate(const char* name) {
  // No mode the program sets is wider, but a VESA BIOS may offer one.
  if (driver_xres > SNAP_ROW_MAX) return -1;
  int file = platform::DosCreateNew(name);
  if (file == -1) return -1;
  platform::DosClose(file);
  file = platform::DosOpen(name, 2);
  // The empty file is ours: it goes again, so that a failed snapshot leaves nothing behind.
  if (file == -1) platform::DosDelete(name);
  return file;
}

void SnapFail(int file, const char* name, int code) {
  platform::DosClose(file);
  platform::DosDelete(name);
  Fatal_Error(code, name);
}

void SnapOpen(SnapOut& out, int file, const char* name, int code, uint8_t* buffer, uint32_t size) {
  out.file = file;
  out.name = name;
  out.code = code;
  out.start = out.pos = buffer;
  out.size = size;
}

void SnapWrite(const SnapOut& out, const uint8_t* data, uint32_t n) {
  while (n > 0) {
    const uint16_t piece = uint16_t(std::min<uint32_t>(n, SNAP_PIECE));
    if (platform::DosWrite(out.file, data, piece) != piece) SnapFail(out.file, out.name, out.code);
    data += piece;
    n -= piece;
  }
}

void SnapFlush(SnapOut& out) {
  SnapWrite(out, out.start, uint32_t(out.pos - out.start));
  out.pos = out.start;
}

void SnapPut(SnapOut& out, const uint8_t* src, uint32_t n) {
  while (n > out.free()) {
    const uint32_t part = out.free();
    std::memcpy(out.pos, src, part);
    out.pos += part;
    SnapFlush(out);
    src += part;
    n -= part;
  }
  std::memcpy(out.pos, src, n);
  out.pos += n;
}

const uint8_t* SnapRow(uint16_t y) {
  ReadScreenRow(y, snap_row);
  return snap_row;
}

void ReadDacColours(uint8_t* rgb) {
  platform::outportb(0x3C7, 0);
  for (int i = 0; i < 768; ++i) rgb[i] = uint8_t(platform::inportb(0x3C9) * 4);
}

}  // namespace vistrel
