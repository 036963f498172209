#pragma once
// What the three snapshot writers share: making the new file, an output buffer written out in
// pieces DOS can take, the way out on a full disk, the screen's rows and the DAC's colours.
#include <cstdint>

namespace vistrel {

// Widest screen the writers take: their row buffer.
constexpr uint16_t SNAP_ROW_MAX = 4096;

// Creates `name` as a new file, then opens it again for reading and writing. -1 when it exists
// already (whatever the case of its name) or cannot be made; nothing is left behind then.
int SnapCreate(const char* name);

// Closes the unfinished snapshot, removes it so that no truncated picture stays under its name,
// and ends the program with `code` and the name.
[[noreturn]] void SnapFail(int file, const char* name, int code);

// An output buffer over the work area: bytes collect in it and go to the file when it is full.
struct SnapOut {
  int file = -1;
  const char* name = nullptr;
  int code = 0;  // the format's error code for a short write
  uint8_t* start = nullptr;
  uint8_t* pos = nullptr;
  uint32_t size = 0;

  uint32_t free() const { return size - uint32_t(pos - start); }
};

void SnapOpen(SnapOut& out, int file, const char* name, int code, uint8_t* buffer, uint32_t size);
// Writes what the buffer holds and starts filling it again from the beginning.
void SnapFlush(SnapOut& out);
// Makes sure at least n bytes are free, writing the buffer out when fewer are.
inline void SnapReserve(SnapOut& out, uint32_t n) {
  if (out.free() < n) SnapFlush(out);
}
// Appends n bytes, writing the buffer out each time it fills.
void SnapPut(SnapOut& out, const uint8_t* src, uint32_t n);
// Writes n bytes straight to the file, in pieces; a short write ends the program as above.
void SnapWrite(const SnapOut& out, const uint8_t* data, uint32_t n);

// Screen row y of the current mode, driver_xres pixels, read through the bank window.
const uint8_t* SnapRow(uint16_t y);
// The DAC's 256 colours, red, green, blue, each 6-bit value times 4.
void ReadDacColours(uint8_t* rgb);

}  // namespace vistrel
