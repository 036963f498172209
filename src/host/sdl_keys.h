#pragma once
// Keys typed in the window as the BIOS keyboard reports them: scan code * 256 + ASCII.
#include <SDL.h>

#include <cstdint>

namespace vistrel::host {

struct TypedKey {
  enum Kind { None, Key, Break } kind = None;
  uint16_t code = 0;
  bool operator==(const TypedKey&) const = default;
};

// `mod` is the SDL modifier state (shift, ctrl, caps lock) when the key went down.
TypedKey TranslateKey(SDL_Keycode sym, uint16_t mod);

}  // namespace vistrel::host
