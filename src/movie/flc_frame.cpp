// One FLC frame: wait for its time, then act on its chunks in order, each mapped into the
// memory image's window at its own address.
#include <cstring>

#include "control/program_watch.h"
#include "display/fade.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"

namespace vistrel {

uint8_t flc_palette[768] = {};

namespace {

constexpr uint32_t IMAGE_PAGE = 16384;

// Loads the palette just gathered, unless a fade-in will bring it up from black.
void ShowPalette() {
  if (!fade_in_pending) SetPalette(flc_palette, 1);
}

// Acts on one chunk; 0 ends the frame as failed.
int DecodeChunk(MovieContext* ctx, uint16_t type, InputCursor& in) {
  switch (type) {
    case FLC_COLOR256:
      if (!DecodeFLC_Color256(in, flc_palette)) return 0;
      ShowPalette();
      return 1;
    case FLI_COLOR:
      if (!DecodeFLC_Color(in, flc_palette)) return 0;
      ShowPalette();
      return 1;
    case FLI_LC: {
      const uint16_t first_row = in.has(2) ? Get16(in.p) : 0;
      ChaseBeam(first_row);
      return DecodeFLC_LC(ctx, in);
    }
    case FLC_SS2:
      WaitRetraceEnd();
      return DecodeFLC_SS2(ctx, in);
    case FLI_BLACK:
      WaitRetraceEnd();
      ScrFill(FillRect{0, 0, int16_t(driver_xres - 1), int16_t(driver_yres - 1), 0});
      return 1;
    case FLI_BRUN:
      WaitRetraceEnd();
      return DecodeFLC_Brun(ctx, in);
    case FLI_COPY:
      WaitRetraceEnd();
      return DecodeFLC_Copy(ctx, in);
    case FLC_STAMP:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void DecodeFLC_Frame(MovieContext* ctx) {
  if (fade_in_pending) SetPalette(black_palette, 1);
  Wait_Frame_Time(ctx->frame_delay, (ctx->flags & FIRST_FRAME) != 0);

  const uint32_t frame_size = Get32(ctx->frame_ptr);
  const uint16_t chunks = Get16(ctx->frame_ptr + 6);
  uint32_t pos = FLI_FRAME_HEADER;
  ctx->result = 0;
  for (uint16_t c = 0; c < chunks; c++) {
    // A chunk must lie inside its frame: nothing behind the frame is the movie's.
    if (frame_size < pos || frame_size - pos < FLI_CHUNK_HEADER) return;
    const uint32_t address = ctx->frame_address + pos;
    const uint8_t* chunk = goto_EMS_address(address);
    const uint32_t chunk_size = Get32(chunk);
    if (chunk_size < FLI_CHUNK_HEADER || chunk_size > frame_size - pos) return;
    const uint32_t offset = (address - frame_offset) % IMAGE_PAGE;
    InputCursor in = InputCursor::InImage(chunk + FLI_CHUNK_HEADER, chunk_size - FLI_CHUNK_HEADER,
                                          offset + FLI_CHUNK_HEADER);
    if (program_watch != nullptr) program_watch->chunk(Get16(chunk + 4));
    if (!DecodeChunk(ctx, Get16(chunk + 4), in)) return;
    pos += chunk_size;
  }
  if (fade_in_pending) FadeIn(flc_palette);
  ctx->result = 1;
}

void ResetFlcPalette() {
  std::memset(flc_palette, 0, sizeof flc_palette);
}

}  // namespace vistrel
