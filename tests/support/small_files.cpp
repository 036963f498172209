/*
 * Fills pictures in memory with plain colours and returns them as bytes encoded by the tools
 * writers.
 */
#include "support/small_files.h"

#include "lib/fli_writer.h"
#include "lib/tga_writer.h"

namespace vistrel::test {

std::vector<uint8_t> SmallPicture() {
  tools::TgaPicture picture;
  picture.width = 32;
  picture.height = 16;
  picture.pixels.assign(32 * 16, 1);
  picture.palette.assign(256 * 3, 0);
  // Byte 3 is the first of colour 1's three; the other two stay 0.
  picture.palette[3] = 200;
  return tools::WriteTga(picture);
}

std::vector<uint8_t> TwoPictureMovie(uint16_t speed) {
  std::vector<tools::FliPicture> pictures(2);
  for (int i = 0; i < 2; ++i) {
    pictures[i].pixels.assign(tools::FLI_PICTURE_BYTES, uint8_t(i + 1));
    // A picture has one value throughout its palette: 10 in the first, 30 in the second.
    pictures[i].palette.assign(tools::FLI_PALETTE_BYTES, uint8_t(20 * i + 10));
  }
  return tools::EncodeFli(pictures, speed);
}

}  // namespace vistrel::test
