#pragma once
// Movie preloading: an FLC movie is brought into the memory image before it plays, whole when
// it fits; otherwise only one frame at a time is held and the movie streams from a copy in XMS
// or from its file.
#include <cstdint>

namespace vistrel {

// Results beyond the error codes: the viewer went back or quit while the movie loaded.
constexpr uint16_t PRELOAD_PREVIOUS = 27;
constexpr uint16_t PRELOAD_QUIT = 28;

constexpr uint32_t FLC_HEADER_BYTES = 128;
constexpr uint16_t FLC_PREFIX_TYPE = 0xF100;
// The most read into the image at once: a read from below 16 KiB in stays in the window.
constexpr uint32_t FLC_READ_STEP = 49152;

extern uint32_t FLC_header_size;  // bytes before frame 1: 128, plus the prefix chunk's size
extern uint16_t single_frame;     // 1: the image holds one frame at a time
extern uint16_t use_XMS_flag;     // 1: streaming from the XMS copy
extern uint32_t XMS_Play_Offset;  // XMS offset of the next frame to stream
// Bytes of the image that hold the movie: every frame loaded, or the one frame in the buffer.
// A frame the player is given must lie inside them.
extern uint32_t FLC_image_bytes;

// The file's position does not matter. 0 on success (window at page 0, frame 1 at address 0),
// else ERR_TOO_LARGE, ERR_FLC_CORRUPT, PRELOAD_PREVIOUS or PRELOAD_QUIT.
uint16_t Preload_FLC(int handle);
// Copies the movie to XMS when the block is large enough (use_XMS_flag tells). 0, or as above.
uint16_t Preload_FLC_XMS(int handle);
// While streaming: the next frame into the buffer at address 0. 0, ERR_TOO_LARGE or
// ERR_FLC_CORRUPT.
uint16_t Load_Next_FLC_Frame(int handle);

void ResetPreload();  // tests

}  // namespace vistrel
