#pragma once
// Writes a picture as an 8-bit RGB PNG file (libpng).
#include <string>

#include "host/picture.h"

namespace vistrel::host {

// False when the file cannot be written; `error` then says why.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

}  // namespace vistrel::host
