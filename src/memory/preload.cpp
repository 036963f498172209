// Movie preloading and streaming. Frames are read into the image through its 64 KiB window,
// each read starting below 16 KiB into the window and at most 48 KiB long, so no read ever
// passes the window's end. Every frame is measured against the room the image has for it
// before a byte of its body is read.
#include "memory/preload.h"

#include <algorithm>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace vistrel {

uint32_t FLC_header_size = FLC_HEADER_BYTES;
uint16_t single_frame = 0;
uint16_t use_XMS_flag = 0;
uint32_t XMS_Play_Offset = 0;
uint32_t FLC_image_bytes = 0;

namespace {

constexpr uint32_t FRAME_HEADER = 16;

// The streaming buffer's size, set when it is allocated.
uint32_t stream_capacity = 0;
// Bytes of the XMS copy, frame 1 at offset 0.
uint32_t xms_copy_bytes = 0;

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The XMS driver moves only even lengths. An odd stretch is moved as its even part and then
// its last two bytes (the one before the end moved twice), so no byte beyond it is read or
// written: a frame may fill the buffer, and a movie the XMS block, exactly.
void MoveToXMS(const uint8_t* source, uint32_t offset, uint32_t n) {
  if (n >= 2) Transfer_to_XMS(source, offset, n & ~1u);
  if (n & 1) Transfer_to_XMS(source + n - 2, offset + n - 2, 2);
}
// The same from XMS; the two bytes before `destination` (a frame's header) may be moved again
// when n is 1, so they must hold the same bytes as those before `offset`.
void MoveFromXMS(uint32_t offset, uint8_t* destination, uint32_t n) {
  if (n >= 2) Transfer_from_XMS(offset, destination, n & ~1u);
  if (n & 1) Transfer_from_XMS(offset + n - 2, destination + n - 2, 2);
}

struct Extent {
  uint32_t frames = 0;  // frames in the file, the ring frame included
  uint32_t bytes = 0;   // movie bytes from frame 1 on
};

// Reads the file size, the frame count and the prefix chunk; leaves the file at frame 1.
uint16_t ReadExtent(int handle, Extent& extent) {
  uint8_t b[16] = {};
  if (platform::DosSeek(handle, 0, 0) == -1 || platform::DosRead(handle, b, 8) != 8) {
    return ERR_FLC_CORRUPT;
  }
  const uint32_t file_size = Get32(b);
  extent.frames = uint32_t(b[6] | b[7] << 8) + 1;
  if (platform::DosSeek(handle, FLC_HEADER_BYTES, 0) == -1) return ERR_FLC_CORRUPT;
  const int got = platform::DosRead(handle, b, 16);
  FLC_header_size = FLC_HEADER_BYTES;
  if (got >= 6 && uint16_t(b[4] | b[5] << 8) == FLC_PREFIX_TYPE) {
    const uint32_t prefix = Get32(b);
    // A prefix that does not cover its own header, or reaches past the file, is damage.
    if (prefix < 6 || prefix > UINT32_MAX - FLC_HEADER_BYTES) return ERR_FLC_CORRUPT;
    FLC_header_size = FLC_HEADER_BYTES + prefix;
  }
  if (file_size < FLC_header_size) return ERR_FLC_CORRUPT;
  extent.bytes = file_size - FLC_header_size;
  if (platform::DosSeek(handle, int32_t(FLC_header_size), 0) == -1) return ERR_FLC_CORRUPT;
  return 0;
}

// A place in the image: the pointer and its offset in the window.
struct ImagePos {
  uint8_t* p;
  uint32_t offset;
};

ImagePos ImageStart() {
  return ImagePos{first_EMS_page(), 0};
}

// Moves the window on so the position lies in its first page.
void Normalise(ImagePos& at) {
  if (at.offset < EMS_PAGE_SIZE) return;
  const uint16_t k = uint16_t(at.offset / EMS_PAGE_SIZE);
  at.offset -= uint32_t(k) * EMS_PAGE_SIZE;
  at.p = advance_EMS_pages(k) + at.offset;
}

// Reads n bytes of the file to the image position in steps that stay inside the window.
bool ReadBody(int handle, ImagePos& at, uint32_t n) {
  while (n > 0) {
    Normalise(at);
    const uint16_t step = uint16_t(std::min(n, FLC_READ_STEP));
    if (platform::DosRead(handle, at.p, step) != step) return false;
    at.p += step;
    at.offset += step;
    n -= step;
  }
  return true;
}

// Reads one frame from the file to the image position. A frame larger than `room` gives
// `too_large` and reads nothing more.
uint16_t ReadFrame(int handle, ImagePos& at, uint32_t room, uint16_t too_large, uint32_t& size) {
  Normalise(at);
  if (platform::DosRead(handle, at.p, FRAME_HEADER) != int(FRAME_HEADER)) return ERR_FLC_CORRUPT;
  size = Get32(at.p);
  if (size < FRAME_HEADER) return ERR_FLC_CORRUPT;
  if (size > room) return too_large;
  at.p += FRAME_HEADER;
  at.offset += FRAME_HEADER;
  return ReadBody(handle, at, size - FRAME_HEADER) ? 0 : ERR_FLC_CORRUPT;
}

}  // namespace

uint16_t Preload_FLC(int handle) {
  use_XMS_flag = 0;
  FLC_image_bytes = 0;
  Extent extent;
  uint16_t result = ReadExtent(handle, extent);
  if (result != 0) return result;

  const uint32_t pages = (uint32_t(uint64_t(extent.bytes) + EMS_PAGE_SIZE - 1) / EMS_PAGE_SIZE) + 4;
  EMS_handle = pages <= 0xFFFF ? Malloc_EMS(uint16_t(pages)) : 0;
  uint32_t frames = extent.frames;
  if (EMS_handle != 0) {
    frame_offset = 0;
    single_frame = 0;
  } else {
    frames = 1;
    single_frame = 1;
    uint16_t got_pages = 0;
    EMS_handle = Malloc_all_EMS(&got_pages);
    if (EMS_handle == 0 || got_pages == 0) {
      EMS_handle = 0;
      return ERR_TOO_LARGE;
    }
    stream_capacity = dos_memory_flag ? dos_memory_avail : uint32_t(got_pages) * EMS_PAGE_SIZE;
    const int32_t position = platform::DosSeek(handle, 0, 1);
    result = Preload_FLC_XMS(handle);
    if (result != 0) return result;
    if (platform::DosSeek(handle, position, 0) == -1) return ERR_FLC_CORRUPT;
  }

  ImagePos at = ImageStart();
  for (uint32_t k = 0; k < frames; k++) {
    if (program_watch != nullptr) program_watch->frame_loading(k + 1);
    uint32_t size = 0;
    // Whole, the frames must stay inside the movie bytes the header gave; streaming, the frame
    // must fit the buffer.
    result = single_frame
                 ? ReadFrame(handle, at, stream_capacity, ERR_TOO_LARGE, size)
                 : ReadFrame(handle, at, extent.bytes - FLC_image_bytes, ERR_FLC_CORRUPT, size);
    if (result != 0) {
      Free_EMS(EMS_handle);
      return result;
    }
    FLC_image_bytes += size;
    Normalise(at);
    switch (Get_Runtime_Command(GRC_TAKE)) {
      case RC_PREVIOUS:
        rewindFlag = 1;
        Free_EMS(EMS_handle);
        return PRELOAD_PREVIOUS;
      case RC_QUIT:
        Free_EMS(EMS_handle);
        return PRELOAD_QUIT;
      default:
        break;
    }
  }
  first_EMS_page();
  return 0;
}

uint16_t Preload_FLC_XMS(int handle) {
  Extent extent;
  const uint16_t result = ReadExtent(handle, extent);
  if (result != 0) return result;
  if (uint64_t(XMS_Size) * 1024 < uint64_t(extent.bytes)) return 0;
  use_XMS_flag = 1;
  xms_copy_bytes = 0;
  for (uint32_t k = 1; k <= extent.frames; k++) {
    if (program_watch != nullptr) program_watch->frame_loading(k);
    ImagePos at = ImageStart();
    uint32_t size = 0;
    uint16_t r = ReadFrame(handle, at, dos_memory_avail, ERR_TOO_LARGE, size);
    if (r == 0 && size > extent.bytes - xms_copy_bytes) r = ERR_FLC_CORRUPT;
    if (r != 0) return r;
    if (k == 2) XMS_Play_Offset = xms_copy_bytes;
    MoveToXMS(dos_memory, xms_copy_bytes, size);
    xms_copy_bytes += size;
    switch (Get_Runtime_Command(GRC_TAKE)) {
      case RC_PREVIOUS:
        PlayParams.pause = 0.0f;
        PlayParams.fadeout = 0.0f;
        rewindFlag = 1;
        return PRELOAD_PREVIOUS;
      case RC_QUIT:
        return PRELOAD_QUIT;
      default:
        break;
    }
  }
  first_EMS_page();
  return 0;
}

uint16_t Load_Next_FLC_Frame(int handle) {
  ImagePos at = ImageStart();
  uint32_t size = 0;
  if (use_XMS_flag) {
    // The copy's frames were measured as they went in; an offset that does not start one of
    // them (a damaged offset of frame 2) is caught here.
    if (XMS_Play_Offset > xms_copy_bytes || xms_copy_bytes - XMS_Play_Offset < FRAME_HEADER) {
      return ERR_FLC_CORRUPT;
    }
    Transfer_from_XMS(XMS_Play_Offset, at.p, FRAME_HEADER);
    size = Get32(at.p);
    if (size < FRAME_HEADER || size > xms_copy_bytes - XMS_Play_Offset) return ERR_FLC_CORRUPT;
    if (size > stream_capacity) return ERR_TOO_LARGE;
    MoveFromXMS(XMS_Play_Offset + FRAME_HEADER, at.p + FRAME_HEADER, size - FRAME_HEADER);
    XMS_Play_Offset += size;
  } else {
    const uint16_t result = ReadFrame(handle, at, stream_capacity, ERR_TOO_LARGE, size);
    if (result != 0) return result;
  }
  FLC_image_bytes = size;
  first_EMS_page();
  return 0;
}

void ResetPreload() {
  FLC_header_size = FLC_HEADER_BYTES;
  single_frame = 0;
  use_XMS_flag = 0;
  XMS_Play_Offset = 0;
  FLC_image_bytes = 0;
  stream_capacity = 0;
  xms_copy_bytes = 0;
}

}  // namespace vistrel
