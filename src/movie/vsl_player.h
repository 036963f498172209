#pragma once
// The VSL player: the program's own movie format, a plain run of frames with 6-byte headers,
// drawn straight on the mode 13h screen or through the four-plane display.
#include <cstdint>

namespace vistrel {

constexpr uint16_t VSL_FRAME_HEADER = 6;
// Bits of a frame's type word.
constexpr uint16_t VSL_HAS_PALETTE = 0x8000;
constexpr uint16_t VSL_DIRECT = 0x4000;
constexpr uint16_t VSL_PALETTE_BYTES = 768;
// A frame's data and the next header must fit behind its header in the 64 KiB work buffer.
constexpr uint32_t VSL_FRAME_MAX = 65536 - 2 * VSL_FRAME_HEADER;

// Get_Timer when the last direct frame of kind 4 or 6 was finished.
extern uint32_t last_planar_time;

// Returns 1 when the viewer quit, else 0.
int PlayVSL(char* path, char* params);
// `frame`: header then data, the delay in milliseconds in its time field (before the speed
// factor, which this applies); `image`: the linear picture kinds 0 to 2 build on. Returns 0 for
// an invalid type or data too short for its kind.
int PlayVSLFrame(uint8_t* frame, uint8_t* image);

void ResetVsl();  // tests

}  // namespace vistrel
