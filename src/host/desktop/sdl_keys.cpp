#include "host/desktop/sdl_keys.h"

namespace vistrel::host {

namespace {

// Scan codes of the letters a to z on the PC keyboard.
constexpr uint8_t LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Digits 0 to 9 of the top row, and what shift makes of them.
constexpr uint8_t DIGIT_SCAN[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr char DIGIT_SHIFTED[10] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
// Keypad digits 0 to 9 (with num lock).
constexpr uint8_t KEYPAD_SCAN[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

constexpr TypedKey Code(uint8_t scan, uint8_t ascii) {
  return TypedKey{TypedKey::Key, uint16_t((scan << 8) | ascii)};
}

}  // namespace

TypedKey TranslateKey(SDL_Keycode sym, uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool caps = (mod & KMOD_CAPS) != 0;

  if (sym >= SDLK_a && sym <= SDLK_z) {
    const int i = sym - SDLK_a;
    if (ctrl) {
      if (sym == SDLK_c) return TypedKey{TypedKey::Break, 0};
      return Code(LETTER_SCAN[i], uint8_t(i + 1));
    }
    const bool upper = shift != caps;
    return Code(LETTER_SCAN[i], uint8_t((upper ? 'A' : 'a') + i));
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    const int i = sym - SDLK_0;
    return Code(DIGIT_SCAN[i], uint8_t(shift ? DIGIT_SHIFTED[i] : '0' + i));
  }
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
    const int i = sym - SDLK_KP_1 + 1;
    return Code(KEYPAD_SCAN[i], uint8_t('0' + i));
  }
  switch (sym) {
    case SDLK_KP_0:
      return Code(KEYPAD_SCAN[0], '0');
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Code(0x1C, ctrl ? 0x0A : 0x0D);
    case SDLK_SPACE:
      return Code(0x39, ' ');
    case SDLK_ESCAPE:
      return Code(0x01, 0x1B);
    case SDLK_BACKSPACE:
      return Code(0x0E, ctrl ? 0x7F : 0x08);
    case SDLK_TAB:
      return Code(0x0F, shift ? 0x00 : 0x09);
    case SDLK_LEFT:
      return Code(0x4B, 0);
    case SDLK_RIGHT:
      return Code(0x4D, 0);
    case SDLK_UP:
      return Code(0x48, 0);
    case SDLK_DOWN:
      return Code(0x50, 0);
    case SDLK_MINUS:
      return Code(0x0C, shift ? '_' : '-');
    case SDLK_EQUALS:
      return Code(0x0D, shift ? '+' : '=');
    case SDLK_PLUS:
      return Code(0x0D, '+');
    case SDLK_KP_PLUS:
      return Code(0x4E, '+');
    case SDLK_KP_MINUS:
      return Code(0x4A, '-');
    case SDLK_PAUSE:
    case SDLK_CANCEL:
      // Ctrl+Break arrives as Pause or Cancel, depending on the keyboard; Pause alone is taken
      // as a break too, since a laptop often has no other way to type one.
      return TypedKey{TypedKey::Break, 0};
    default:
      return TypedKey{};
  }
}

bool TogglesFullScreen(SDL_Keycode sym, uint16_t mod) {
  if (sym == SDLK_F11) return true;
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

}  // namespace vistrel::host
