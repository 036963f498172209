#pragma once
// A picture as a CRT shows it: what the emulated display hands the host, and what every
// writer of pictures (the window, --frames, the exports, the thumbnails) takes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::host {

// RGB24, top row first, no padding; left empty when the picture carries its registers and the
// output takes no RGB (PictureOutput::takes_rgb).
struct Picture {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // How the display made it, when it was drawn from its 256 colour registers and the output
  // asked for it (the frames log hashes a third of the bytes so): each pixel's register, top
  // row first, and the 256 registers' red, green and blue that gave `rgb`. Empty otherwise.
  std::vector<uint8_t> indices{};
  std::vector<uint8_t> palette{};

  // A picture is what it shows: the same pixels made another way are the same picture.
  bool operator==(const Picture& other) const;
  // It shows through its registers and palette alone (`rgb` left empty).
  bool registers_only() const {
    return rgb.empty() && width != 0 && height != 0 &&
           indices.size() == std::size_t(width) * height && palette.size() == 256 * 3;
  }
};

}  // namespace vistrel::host
