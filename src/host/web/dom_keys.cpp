/*
 * Turns a key event of the page into a key code, a break or a full-screen request, trying the
 * special keys first, then single characters, then named keys. A key that matches nothing gives
 * kind None, which the page's pump() passes over.
 */
#include "host/web/dom_keys.h"

#include "host/key_codes.h"

namespace vistrel::host::web {

namespace {

// Keypad digits 0 to 9 (with num lock), as the window's keys give them.
constexpr uint8_t KEYPAD_SCAN[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

constexpr PageKey Code(uint8_t scan, uint8_t ascii) {
  return PageKey{PageKey::Key, uint16_t((scan << 8) | ascii)};
}

}  // namespace

PageKey TranslateDomKey(std::string_view key, std::string_view code, bool shift, bool ctrl,
                        bool alt) {
  // F11 and Alt+Enter belong to the page (full screen), as they belong to the window.
  if (key == "F11" || (alt && key == "Enter")) return PageKey{PageKey::FullScreen, 0};
  if (key == "Pause" || key == "Cancel") return PageKey{PageKey::Break, 0};
  if (key.size() == 1) {
    const char c = key[0];
    if (ctrl && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      const char lower = char(c | 0x20);
      if (lower == 'c') return PageKey{PageKey::Break, 0};
      const auto plain = KeyCodeOfChar(lower);
      // Keeps the scan code and puts the control code in the low byte: Ctrl+B gives 2.
      // KeyCodeOfChar must know every lower-case letter, as its result is not checked.
      return PageKey{PageKey::Key, uint16_t((*plain & 0xFF00) | (lower - 'a' + 1))};
    }
    // Must come before the general lookup, which sees only the character: keypad 1 gives 4F31h
    // here.
    if (code.starts_with("Numpad")) {
      if (c >= '0' && c <= '9') return Code(KEYPAD_SCAN[c - '0'], uint8_t(c));
      if (c == '+') return Code(0x4E, '+');
      if (c == '-') return Code(0x4A, '-');
    }
    if (const auto typed = KeyCodeOfChar(c)) return PageKey{PageKey::Key, *typed};
    return PageKey{};
  }
  if (key == "Enter") return Code(0x1C, ctrl ? 0x0A : 0x0D);
  if (key == "Escape") return Code(0x01, 0x1B);
  if (key == "Backspace") return Code(0x0E, ctrl ? 0x7F : 0x08);
  if (key == "Tab") return Code(0x0F, shift ? 0x00 : 0x09);
  if (key == "ArrowLeft") return Code(0x4B, 0);
  if (key == "ArrowRight") return Code(0x4D, 0);
  if (key == "ArrowUp") return Code(0x48, 0);
  if (key == "ArrowDown") return Code(0x50, 0);
  return PageKey{};
}

}  // namespace vistrel::host::web
