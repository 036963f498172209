#pragma once
// The photo-like picture (PhotoPixels over GreyRampPalette) as a whole GIF, PCX or TGA file: the
// one fixture the inspector's tests and benchmark show in each picture format.
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::tools {

// `format` is "gif", "pcx" or "tga" (an uncompressed colour-mapped TGA); anything else: empty.
std::vector<uint8_t> PhotoPicture(const std::string& format, uint16_t width, uint16_t height);

}  // namespace vistrel::tools
