#include "host/desktop/sdl_keys.h"

#include <optional>

namespace vistrel::host {

namespace {

// The window's keys of the main keyboard: SDL names them by what they type alone.
bool OnMainKeyboard(SDL_Keycode sym) {
  return (sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9) ||
         sym == SDLK_MINUS || sym == SDLK_EQUALS || sym == SDLK_SPACE;
}

std::optional<PcKeyCap> KeypadKey(SDL_Keycode sym) {
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return KeypadKeyTyping(char('1' + (sym - SDLK_KP_1)));
  if (sym == SDLK_KP_0) return KeypadKeyTyping('0');
  if (sym == SDLK_KP_PLUS) return KeypadKeyTyping('+');
  if (sym == SDLK_KP_MINUS) return KeypadKeyTyping('-');
  return std::nullopt;
}

struct SdlNamedKey {
  SDL_Keycode sym;
  const char* pc_key;
};
constexpr SdlNamedKey kNamedKeys[] = {
    {SDLK_RETURN, "Enter"},        {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"},
    {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"},        {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},         {SDLK_UP, "Up"},          {SDLK_DOWN, "Down"},
};

}  // namespace

TypedKey TranslateKey(SDL_Keycode sym, uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool caps = (mod & KMOD_CAPS) != 0;

  if (OnMainKeyboard(sym)) return Press(*KeyTyping(char(sym)), shift, ctrl, caps);
  // A layout with a key of its own for '+' types it as the US keyboard's shifted '='.
  if (sym == SDLK_PLUS) return Typed('+');
  if (const auto keypad = KeypadKey(sym)) return Press(*keypad, shift, ctrl);
  for (const SdlNamedKey& key : kNamedKeys) {
    if (sym == key.sym) return Press(*KeyNamed(key.pc_key), shift, ctrl);
  }
  // Ctrl+Break arrives as Pause or Cancel, depending on the keyboard; Pause alone is taken as a
  // break too, since a laptop often has no other way to type one.
  if (sym == SDLK_PAUSE || sym == SDLK_CANCEL) return TypedKey{TypedKey::Break, 0};
  return TypedKey{};
}

bool TogglesFullScreen(SDL_Keycode sym, uint16_t mod) {
  if (sym == SDLK_F11) return true;
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

}  // namespace vistrel::host
