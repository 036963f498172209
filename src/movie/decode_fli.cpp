// The FLI chunk decoders: tight loops over the shared input cursor, every read checked against
// the chunk and every write against the screen or the palette. A run that would pass the end
// of the screen refuses the chunk instead of being cut, as the 320x200 format has no hidden
// part where such a run could legitimately end.
#include <cstring>

#include "movie/decode.h"
#include "movie/input_cursor.h"
#include "movie/write_cursor.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

uint8_t* Screen() {
  return platform::MK_FP(0xA000, 0);
}

// The screen from offset `at` to its end.
WriteCursor ScreenFrom(uint32_t at) {
  return WriteCursor::Flat(Screen() + at, FLI_SCREEN_BYTES - at);
}

}  // namespace

int DecodeColorPackets(InputCursor& in, uint8_t* palette, uint8_t shift) {
  if (!in.has(2)) return 0;
  uint16_t packets = in.word();
  uint32_t entry = 0;
  for (uint16_t p = 0; p < packets; p++) {
    if (!in.has(2)) return 0;
    entry += in.byte();
    uint32_t count = in.byte();
    if (count == 0) count = 256;
    if (entry + count > 256 || !in.has(count * 3)) return 0;
    const uint8_t* rgb = in.take(count * 3);
    for (uint32_t i = 0; i < count * 3; i++) palette[entry * 3 + i] = uint8_t(rgb[i] >> shift);
    entry += count;
  }
  return 1;
}

int DecodeFLI_Color(const uint8_t* data, uint32_t size, uint8_t* palette) {
  InputCursor in = InputCursor::Over(data, size);
  return DecodeColorPackets(in, palette, 0);
}

int DecodeFLI_Brun(const uint8_t* data, uint32_t size) {
  InputCursor in = InputCursor::Over(data, size);
  WriteCursor out = ScreenFrom(0);  // the write position runs on from one line to the next
  for (uint16_t line = 0; line < FLI_HEIGHT; line++) {
    if (!in.has(1)) return 0;
    uint8_t packets = in.byte();
    for (uint8_t p = 0; p < packets; p++) {
      if (!in.has(1)) return 0;
      int8_t n = int8_t(in.byte());
      uint32_t count = n >= 0 ? uint32_t(n) : uint32_t(-n);
      if (count > out.room()) return 0;
      if (n >= 0) {
        if (!in.has(1)) return 0;
        out.fill(count, in.byte());
      } else if (!in.has(count)) {
        return 0;
      } else {
        out.copy(count, in);
      }
    }
  }
  return 1;
}

int DecodeFLI_LC(const uint8_t* data, uint32_t size) {
  InputCursor in = InputCursor::Over(data, size);
  if (!in.has(4)) return 0;
  uint16_t skip = in.word();
  uint8_t lines = uint8_t(in.word());  // only the low byte counts
  for (uint32_t k = 0; k < lines; k++) {
    if (!in.has(1)) return 0;
    uint8_t packets = in.byte();
    const uint32_t line_start = (uint32_t(skip) + k) * FLI_WIDTH;
    if (line_start > FLI_SCREEN_BYTES) {
      if (packets != 0) return 0;  // a line below the screen
      continue;
    }
    WriteCursor out = ScreenFrom(line_start);
    for (uint8_t p = 0; p < packets; p++) {
      if (!in.has(2)) return 0;
      uint8_t gap = in.byte();
      int8_t n = int8_t(in.byte());
      uint32_t count = n >= 0 ? uint32_t(n) : uint32_t(-n);
      if (gap > out.room()) return 0;  // past the screen's end
      out.skip(gap);
      if (count > out.room()) return 0;
      if (n >= 0) {
        if (!out.copy(count, in)) return 0;
      } else {
        if (!in.has(1)) return 0;
        out.fill(count, in.byte());
      }
    }
  }
  return 1;
}

}  // namespace vistrel
