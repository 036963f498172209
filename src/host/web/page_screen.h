#pragma once
// The page's canvas as the screen: pictures go to it, keys and mouse buttons typed on the page
// come to the program.
#include <memory>

#include "host/screen.h"

namespace vistrel::host {

std::unique_ptr<Screen> MakePageScreen();

}  // namespace vistrel::host
