// One FLI frame: wait for its time, then act on its chunks in order.
#include <cstring>

#include "control/program_watch.h"
#include "display/fade.h"
#include "display/palette.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "platform/block_poll.h"
#include "platform/pc.h"

namespace vistrel {

uint8_t fli_palette[768] = {};

// Starts a byte delta once the beam is about 50 lines below its first changed line.
void ChaseBeam(uint16_t first_row) {
  uint32_t limit = first_row == 0 ? 0 : display_poll_count * (uint32_t(first_row) + 50) / 200;
  WaitRetraceEnd();
  platform::ReadPortUntil(0x3DA, 0x08, 0x08, limit);
}

int PlayFLIFrame(uint8_t* frame, uint32_t delay) {
  if (fade_in_pending) SetPalette(black_palette, 1);
  Wait_Frame_Time(delay);

  uint8_t* screen = platform::MK_FP(0xA000, 0);
  uint32_t frame_size = Get16(frame);
  uint16_t chunks = Get16(frame + 6);
  uint32_t pos = FLI_FRAME_HEADER;
  for (uint16_t c = 0; c < chunks; c++) {
    // A chunk must lie inside its frame: nothing behind the frame is the movie's.
    if (frame_size < pos || frame_size - pos < FLI_CHUNK_HEADER) return 0;
    uint32_t chunk_size = Get16(frame + pos);
    if (chunk_size < FLI_CHUNK_HEADER || chunk_size > frame_size - pos) return 0;
    const uint8_t* data = frame + pos + FLI_CHUNK_HEADER;
    uint32_t data_size = chunk_size - FLI_CHUNK_HEADER;
    if (program_watch != nullptr) program_watch->chunk(Get16(frame + pos + 4));
    switch (Get16(frame + pos + 4)) {
      case FLI_COLOR:
        if (!DecodeFLI_Color(data, data_size, fli_palette)) return 0;
        if (!fade_in_pending) SetPalette(fli_palette, 1);
        break;
      case FLI_LC:
        ChaseBeam(data_size >= 2 ? Get16(data) : 0);
        if (!DecodeFLI_LC(data, data_size)) return 0;
        break;
      case FLI_BLACK:
        WaitRetraceEnd();
        StoSW(screen, FLI_SCREEN_BYTES / 2, 0);
        break;
      case FLI_BRUN:
        WaitRetraceEnd();
        if (!DecodeFLI_Brun(data, data_size)) return 0;
        break;
      case FLI_COPY:
        if (data_size < FLI_SCREEN_BYTES) return 0;
        WaitRetraceEnd();
        MovSW(data, screen, FLI_SCREEN_BYTES / 2);
        break;
      default:
        return 0;
    }
    pos += chunk_size;
  }
  if (fade_in_pending) FadeIn(fli_palette);
  return 1;
}

void ResetFliPalette() {
  std::memset(fli_palette, 0, sizeof fli_palette);
}

}  // namespace vistrel
