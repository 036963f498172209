#pragma once
// The canvas's copy of the picture: four bytes a pixel (red, green, blue, opaque alpha), kept
// in one place from picture to picture so that the page's view of it stays valid, and told which
// rows each new picture changed, so that the canvas is handed only those.
//
// A picture that carries its colour registers and palette goes straight from them to RGBA, one
// look-up a pixel, and only its rows whose registers changed or that use a register whose colour
// changed are written. One without (the direct-colour modes, a blanked screen) goes from its
// RGB24.
#include <array>
#include <cstdint>
#include <vector>

#include "host/picture.h"
#include "host/web/rgba_pixels.h"

namespace vistrel::host::web {

class RgbaPicture {
 public:
  // The picture into the RGBA; gives the rows from the first to the last that may differ from
  // what it held before (all of them when the size changed). The rows outside them are the same.
  RowSpan update(const Picture& picture);
  const uint8_t* data() const { return rgba_.data(); }

 private:
  // The registers' colours as the canvas takes them, and which changed from those before.
  void TakePalette(const std::vector<uint8_t>& palette, std::array<bool, 256>& changed,
                   int& changes);

  std::vector<uint8_t> rgba_;
  // While `indexed_`, rgba_ is colours_ of indices_ (the registers of the last picture).
  bool indexed_ = false;
  std::vector<uint8_t> indices_;
  std::array<uint32_t, 256> colours_{};
};

}  // namespace vistrel::host::web
