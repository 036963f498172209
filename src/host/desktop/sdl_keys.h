#pragma once
// Keys typed in the window as the BIOS keyboard reports them: scan code * 256 + ASCII.
#include <SDL.h>

#include <cstdint>

#include "host/pc_keyboard.h"

namespace vistrel::host {

using TypedKey = PcKey;

// `mod` is the SDL modifier state (shift, ctrl, caps lock) when the key went down.
TypedKey TranslateKey(SDL_Keycode sym, uint16_t mod);

// F11 and Alt+Enter switch the window between full screen and a window; they belong to the
// window, not to the program, which never sees them.
bool TogglesFullScreen(SDL_Keycode sym, uint16_t mod);

}  // namespace vistrel::host
