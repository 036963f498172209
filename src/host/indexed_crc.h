#pragma once
// The CRC-32 of a picture's RGB24 bytes (as Crc32 over them) made from its colour registers and
// palette: one look-up for each pixel's three bytes, in tables made for the palette, where the
// bytes themselves take one look-up each. A palette change costs 4096 look-ups to make them.
#include <array>
#include <cstdint>
#include <vector>

#include "host/picture.h"

namespace vistrel::host {

class IndexedCrc {
 public:
  // True when the picture carries its registers and palette, at its size.
  static bool Takes(const Picture& picture);
  // The picture must be one it takes, its `rgb` the palette's colours of its registers.
  uint32_t operator()(const Picture& picture);

 private:
  static constexpr int PIXELS = 16;  // pixels folded in at one step
  void SetPalette(const std::vector<uint8_t>& palette);

  std::vector<uint8_t> palette_;  // the palette the tables are for
  // pixels_[k][v]: the register (from zero) after colour register v's three bytes followed by
  // k pixels of zero bytes.
  std::array<std::array<uint32_t, 256>, PIXELS> pixels_{};
};

}  // namespace vistrel::host
