#pragma once
// Frame decoders. The FLI chunk decoders write the 320x200 screen at A000h:0000h or a palette.
// Each is given the size of its chunk data as well: a chunk whose data runs out before the
// decoding is done, or that would write outside the screen or the palette, is refused (0) and
// nothing past that point is touched. A refused chunk makes its frame fail.
#include <cstdint>

#include "display/bank.h"
#include "movie/input_cursor.h"
#include "movie/write_cursor.h"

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

// Colour packets into a 768-byte palette, each value shifted right by `shift` (2 for 8-bit
// levels). Packets that pass entry 255 or run out of data refuse the chunk (0).
int DecodeColorPackets(InputCursor& in, uint8_t* palette, uint8_t shift);

// Starts drawing a byte delta once the beam has passed about 50 lines below its first changed
// line, so the lines being changed are not on their way to the screen as they are drawn.
void ChaseBeam(uint16_t first_row);

// Waits for the frame's time, then draws its chunks. `frame` holds the whole frame, header
// included, as its size field says. Returns 0 at a chunk of an unknown type or a refused chunk,
// else 1.
// `delay` is in timer clocks.
int PlayFLIFrame(uint8_t* frame, uint32_t delay);

void ResetFliPalette();  // tests

// FLC chunk types beyond the FLI ones.
constexpr uint16_t FLC_COLOR256 = 4;
constexpr uint16_t FLC_SS2 = 7;
constexpr uint16_t FLC_STAMP = 18;
constexpr uint16_t FLC_FRAME_MAGIC = 0xF1FA;

// The colours of the FLC movies; a colour chunk changes only the entries it names.
extern uint8_t flc_palette[768];

// The FLC chunk decoders. The picture decoders draw movie rows through MovieSetPage, by the
// context's column and row rule. Return 1 when the chunk was decoded, 0 when its data ran out
// or a colour packet passed entry 255; what was drawn before that stays.
int DecodeFLC_Color(InputCursor& in, uint8_t* palette);
int DecodeFLC_Color256(InputCursor& in, uint8_t* palette);
int DecodeFLC_Brun(const MovieContext* ctx, InputCursor& in);
int DecodeFLC_Copy(const MovieContext* ctx, InputCursor& in);
int DecodeFLC_LC(const MovieContext* ctx, InputCursor& in);
int DecodeFLC_SS2(const MovieContext* ctx, InputCursor& in);

// Waits for the frame's time (at once with FIRST_FRAME), then draws the frame at
// ctx->frame_address of the memory image, whose header ctx->frame_ptr points at and whose
// bytes the caller has checked are all in the image. Sets ctx->result: 0 at a chunk of an
// unsupported type, a chunk that passes the frame's end or refused chunk data, else 1.
void DecodeFLC_Frame(MovieContext* ctx);

void ResetFlcPalette();  // tests

}  // namespace vistrel
