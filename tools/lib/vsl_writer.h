#pragma once
// VSL writer for test movies and the demo: every frame kind, from 320x200 pictures with 6-bit
// palettes. A VSL file is nothing but its frames, each a 6-byte header (time, type, size) and
// its data, with the frame's palette at the end of the data when bit 15 of the type is set.
#include <cstdint>
#include <string>
#include <vector>

#include "lib/vsl_codes.h"

namespace vistrel::tools {

constexpr int VSL_PALETTE_BYTES = 768;

// Frame kinds (the low byte of the type) and the type's flag bits.
enum VslKind : uint16_t {
  VSL_RAW = 0,     // 64,000 bytes, linear
  VSL_RLL = 1,     // VslRllData
  VSL_DELTA = 2,   // VslDeltaData against the linear picture of the frames before
  VSL_WAIT = 3,    // no data: the frame only waits
  VSL_DELTA4 = 4,  // VslDelta4Data against the page being drawn
  VSL_PLANES = 5,  // VslPlanesData
  VSL_RLL4 = 6,    // VslRll4Data
};
constexpr uint16_t VSL_PALETTE_FLAG = 0x8000;
constexpr uint16_t VSL_DIRECT_FLAG = 0x4000;
// The most data a frame may carry, palette included.
constexpr int VSL_DATA_MAX = 65524;

// One frame with its header: `palette` (768 bytes) is appended and flagged when not empty.
// Throws std::length_error beyond VSL_DATA_MAX.
Bytes VslFrame(uint16_t time, uint16_t type, const Bytes& data, const Bytes& palette = {});

// The two families of movie: the direct one draws kinds 0 to 2 (with bit 14) straight on the
// mode 13h screen; the four-plane one draws into the hidden page and flips.
enum class VslFamily { Direct, Planar };

struct VslPicture {
  Bytes pixels;   // 64,000 colour indices; empty for a kind-3 frame that only waits
  Bytes palette;  // 768 bytes of 6-bit values; empty: the palette stays as it is
  // The time field as written: a time stamp in units of 30 ms for kinds 0 to 3, the frame's
  // delay in milliseconds for kinds 4 to 6.
  uint16_t time = 0;
  int kind = -1;        // -1: the smallest kind the family offers; else the kind to use
  bool direct = false;  // four-plane kinds 4 to 6 only: their direct variant (bit 14)
};

// The movie: palettes only where they change, and for each frame the kind asked for or the
// smallest one the family offers (direct: 0, 1, 2; four-plane: 4, 5, 6, full pictures for the
// first two frames, since the pages then hold nothing known). Throws std::invalid_argument for
// a kind the family does not offer or a delta with nothing to build on.
Bytes EncodeVsl(const std::vector<VslPicture>& pictures, VslFamily family);

}  // namespace vistrel::tools
