#pragma once
// One line of frames.log: "NNNNNN TIME_MS WIDTH HEIGHT CRC32", TIME_MS being the emulated time
// the beam started showing the picture, in milliseconds with three decimals, and CRC32 eight
// lower-case hex digits over the RGB24 bytes, top row first. The page writes the same lines
// to its log, so both flavours share this one formatter.
#include <cstdint>
#include <string>

#include "host/picture.h"

namespace vistrel::host {

// The line of frame `number`, without its newline.
std::string FrameLogLine(uint32_t number, uint64_t time_ns, const Picture& picture);
// The same with the picture's CRC32 already known.
std::string FrameLogLine(uint32_t number, uint64_t time_ns, const Picture& picture, uint32_t crc);

}  // namespace vistrel::host
