#pragma once
// Frame decoders. The FLI chunk decoders write the 320x200 screen at A000h:0000h or a palette.
// Each is given the size of its chunk data as well: a chunk whose data runs out before the
// decoding is done, or that would write outside the screen or the palette, is refused (0) and
// nothing past that point is touched. A refused chunk makes its frame fail.
#include <cstdint>

namespace vistrel {

constexpr uint16_t FLI_WIDTH = 320;
constexpr uint16_t FLI_HEIGHT = 200;
constexpr uint16_t FLI_SCREEN_BYTES = 64000;
constexpr uint16_t FLI_FRAME_HEADER = 16;
constexpr uint16_t FLI_CHUNK_HEADER = 6;

// FLI chunk types.
constexpr uint16_t FLI_COLOR = 11;
constexpr uint16_t FLI_LC = 12;
constexpr uint16_t FLI_BLACK = 13;
constexpr uint16_t FLI_BRUN = 15;
constexpr uint16_t FLI_COPY = 16;

// Little-endian fields of the movie files.
inline uint16_t Get16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
  return Get16(p) | (uint32_t(Get16(p + 2)) << 16);
}

// The colours gathered from the FLI movies' COLOR chunks; kept from frame to frame and from one
// movie to the next.
extern uint8_t fli_palette[768];

// Return 1 when the chunk was decoded, 0 when it was refused.
int DecodeFLI_Color(const uint8_t* data, uint32_t size, uint8_t* palette);
int DecodeFLI_Brun(const uint8_t* data, uint32_t size);
int DecodeFLI_LC(const uint8_t* data, uint32_t size);

// Waits for the frame's time, then draws its chunks. `frame` holds the whole frame, header
// included, as its size field says. Returns 0 at a chunk of an unknown type or a refused chunk,
// else 1.
int PlayFLIFrame(uint8_t* frame, uint16_t delay);

void ResetFliPalette();  // tests

}  // namespace vistrel
