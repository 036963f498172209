#pragma once
// The desktop's window (SDL2). Video starts when the first window opens; open() throws
// DisplayUnavailable when it cannot.
#include <memory>

#include "host/options.h"
#include "host/screen.h"

namespace vistrel::host {

std::unique_ptr<Screen> MakeSdlScreen(const Options& options);

}  // namespace vistrel::host
