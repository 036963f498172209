// The FLI chunk decoders: tight loops over an explicit cursor, every read checked against the
// chunk and every write against the screen or the palette.
#include <cstring>

#include "movie/decode.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

// A read cursor over one chunk's data.
struct Cursor {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos = 0;

  bool has(uint32_t n) const { return size - pos >= n; }
  uint8_t byte() { return data[pos++]; }
  uint16_t word() {
    pos += 2;
    return Get16(data + pos - 2);
  }
};

uint8_t* Screen() {
  return platform::MK_FP(0xA000, 0);
}

}  // namespace

int DecodeFLI_Color(const uint8_t* data, uint32_t size, uint8_t* palette) {
  Cursor in{data, size};
  if (!in.has(2)) return 0;
  uint16_t packets = in.word();
  uint32_t entry = 0;
  for (uint16_t p = 0; p < packets; p++) {
    if (!in.has(2)) return 0;
    entry += in.byte();
    uint32_t count = in.byte();
    if (count == 0) count = 256;
    if (entry + count > 256 || !in.has(count * 3)) return 0;
    std::memcpy(palette + entry * 3, data + in.pos, count * 3);
    in.pos += count * 3;
    entry += count;
  }
  return 1;
}

int DecodeFLI_Brun(const uint8_t* data, uint32_t size) {
  Cursor in{data, size};
  uint8_t* screen = Screen();
  uint32_t out = 0;  // the write position runs on from one line to the next
  for (uint16_t line = 0; line < FLI_HEIGHT; line++) {
    if (!in.has(1)) return 0;
    uint8_t packets = in.byte();
    for (uint8_t p = 0; p < packets; p++) {
      if (!in.has(1)) return 0;
      int8_t n = int8_t(in.byte());
      if (n >= 0) {
        if (!in.has(1) || out + uint32_t(n) > FLI_SCREEN_BYTES) return 0;
        std::memset(screen + out, in.byte(), uint32_t(n));
        out += uint32_t(n);
      } else {
        uint32_t count = uint32_t(-n);
        if (!in.has(count) || out + count > FLI_SCREEN_BYTES) return 0;
        std::memcpy(screen + out, data + in.pos, count);
        in.pos += count;
        out += count;
      }
    }
  }
  return 1;
}

int DecodeFLI_LC(const uint8_t* data, uint32_t size) {
  Cursor in{data, size};
  uint8_t* screen = Screen();
  if (!in.has(4)) return 0;
  uint16_t skip = in.word();
  uint8_t lines = uint8_t(in.word());  // only the low byte counts
  for (uint32_t k = 0; k < lines; k++) {
    if (!in.has(1)) return 0;
    uint8_t packets = in.byte();
    uint32_t out = (uint32_t(skip) + k) * FLI_WIDTH;
    for (uint8_t p = 0; p < packets; p++) {
      if (!in.has(2)) return 0;
      out += in.byte();
      int8_t n = int8_t(in.byte());
      if (n >= 0) {
        uint32_t count = uint32_t(n);
        if (!in.has(count) || out + count > FLI_SCREEN_BYTES) return 0;
        std::memcpy(screen + out, data + in.pos, count);
        in.pos += count;
        out += count;
      } else {
        uint32_t count = uint32_t(-n);
        if (!in.has(1) || out + count > FLI_SCREEN_BYTES) return 0;
        std::memset(screen + out, in.byte(), count);
        out += count;
      }
    }
  }
  return 1;
}

}  // namespace vistrel
