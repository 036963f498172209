// One FLC frame on the emulated PC, as the player draws it from the movie's memory image. The
// input's first seven bytes set the scene: the screen (mode and the card's bank granularity,
// see ChooseScreen), the movie's width and height, smaller or larger than the screen, and where
// in a 16 KiB page of the image the frame starts, so that chunks cross the pages anywhere. The
// rest is the frame: its size field is made to say how long it is, as the player checks before
// it draws, and its type to be a frame's. The first frame of a movie does not wait.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "control/program_exit.h"
#include "display/palette.h"
#include "fuzz_run.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/decode.h"
#include "movie/flc_player.h"

namespace {

constexpr size_t kScene = 7;
// The image holds the frame in whole pages; larger frames add nothing but copying.
constexpr size_t kMaxFrame = 256 * 1024;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vistrel;
  if (size < kScene + FLI_FRAME_HEADER || size - kScene > kMaxFrame) return 0;
  fuzz::StartProgram();
  fuzz::ChooseScreen(data[0]);
  const uint16_t width = Get16(data + 1);
  const uint16_t height = Get16(data + 3);
  const uint32_t at = Get16(data + 5) % EMS_PAGE_SIZE;
  std::vector<uint8_t> frame(data + kScene, data + size);
  Put32(frame.data(), uint32_t(frame.size()));
  frame[4] = uint8_t(FLC_FRAME_MAGIC);
  frame[5] = uint8_t(FLC_FRAME_MAGIC >> 8);

  const uint32_t end = at + uint32_t(frame.size());
  EMS_handle = Malloc_EMS(uint16_t(end / EMS_PAGE_SIZE + 1));
  if (EMS_handle == 0) std::abort();
  // In pieces of the 1024 bytes one mapped pointer is promised to reach.
  for (uint32_t a = 0; a < frame.size(); a += 1024) {
    const uint32_t n = std::min<uint32_t>(1024, uint32_t(frame.size()) - a);
    std::memcpy(goto_EMS_address(at + a), frame.data() + a, n);
  }
  frame_offset = 0;
  FLC_image_bytes = end;
  ResetFlcPalette();
  fade_in_pending = 0;

  MovieContext ctx = PlaceMovie(width, height);
  ctx.frame_address = at;
  ctx.frame_ptr = goto_EMS_address(at);
  try {
    DecodeFLC_Frame(&ctx);
  } catch (const ProgramExit&) {
  }
  Free_EMS(EMS_handle);
  EMS_handle = 0;
  fuzz::EndInput(0);
  return 0;
}
