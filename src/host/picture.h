#pragma once
// A picture as a CRT shows it: what the emulated display hands the host, and what every
// writer of pictures (the window, --frames, the exports, the thumbnails) takes.
#include <cstdint>
#include <vector>

namespace vistrel::host {

// RGB24, top row first, no padding.
struct Picture {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Picture&) const = default;
};

}  // namespace vistrel::host
