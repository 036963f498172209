#pragma once
// The CRC-32 of a picture's RGB24 bytes (as Crc32 over them) made from its colour registers and
// palette: one look-up for each pixel's three bytes, in tables made for the palette, where the
// bytes themselves take one look-up each. A palette change costs 4096 look-ups to make them.
// Pictures that keep the registers of the one before (only the palette changed: most pictures
// of a fade or a colour cycle) take their CRC from RegisterShares instead, made once for them.
#include <array>
#include <cstdint>
#include <vector>

#include "host/picture.h"
#include "host/register_shares.h"

namespace vistrel::host {

class IndexedCrc {
 public:
  // True when the picture carries its registers and palette, at its size (with its RGB or
  // without it).
  static bool Takes(const Picture& picture);
  // The picture must be one it takes, its `rgb` (when it has one) the palette's colours of its
  // registers.
  uint32_t operator()(const Picture& picture);

 private:
  static constexpr int PIXELS = 16;  // pixels folded in at one step
  // pixels_[from] to pixels_[to - 1], for palette_.
  void MakeTables(int from, int to);

  std::vector<uint8_t> palette_;  // the palette the tables are for
  // pixels_[k][v]: the register (from zero) after colour register v's three bytes followed by
  // k pixels of zero bytes.
  std::array<std::array<uint32_t, 256>, PIXELS> pixels_{};
  int tables_ = 0;                     // those of pixels_ made for palette_
  std::vector<uint8_t> last_indices_;  // the registers of the picture before
  RegisterShares shares_;
  bool shares_made_ = false;  // for last_indices_
};

}  // namespace vistrel::host
