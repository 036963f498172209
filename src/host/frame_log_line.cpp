/*
 * Formats a picture's log line, hashing its RGB bytes first when the caller has no CRC.
 */
#include "host/frame_log_line.h"

#include <cinttypes>
#include <cstdio>

#include "host/crc32.h"

namespace vistrel::host {

std::string FrameLogLine(uint32_t number, uint64_t time_ns, const Picture& picture) {
  return FrameLogLine(number, time_ns, picture, Crc32(picture.rgb.data(), picture.rgb.size()));
}

std::string FrameLogLine(uint32_t number, uint64_t time_ns, const Picture& picture, uint32_t crc) {
  // Rounded to the nearest microsecond: 1,234,567,890 ns gives 1234568, printed as 1234.568.
  const uint64_t us = (time_ns + 500) / 1000;
  // Even the largest values of every field need under 70 characters.
  char line[96];
  std::snprintf(line, sizeof line, "%06" PRIu32 " %" PRIu64 ".%03" PRIu64 " %u %u %08" PRIx32,
                number, us / 1000, us % 1000, unsigned(picture.width), unsigned(picture.height),
                crc);
  return line;
}

}  // namespace vistrel::host
