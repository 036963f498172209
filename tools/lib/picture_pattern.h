#pragma once
// A reproducible picture with the texture of a scanned photograph: smooth shading with a little
// grain, 256 colours. Used by the readers' benchmark and the write_picture tool.
#include <cstdint>
#include <vector>

namespace vistrel::tools {

std::vector<uint8_t> PhotoPixels(uint16_t width, uint16_t height);
std::vector<uint8_t> GreyRampPalette();  // 8-bit RGB, 256 entries

}  // namespace vistrel::tools
