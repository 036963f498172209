#include "host/web/dom_keys.h"

namespace vistrel::host::web {

namespace {

// The DOM's names of the keys that type no printable character.
struct DomNamedKey {
  std::string_view dom_key;
  std::string_view pc_key;
};
constexpr DomNamedKey kNamedKeys[] = {
    {"Enter", "Enter"}, {"Escape", "Esc"},     {"Backspace", "Backspace"},
    {"Tab", "Tab"},     {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},  {"ArrowDown", "Down"},
};

}  // namespace

PageKey TranslateDomKey(std::string_view key, std::string_view code, bool shift, bool ctrl,
                        bool alt) {
  // F11 and Alt+Enter belong to the page (full screen), as they belong to the window.
  if (key == "F11" || (alt && key == "Enter")) return PageKey{PageKey::FullScreen, 0};
  if (key == "Pause" || key == "Cancel") return PageKey{PageKey::Break, 0};
  if (key.size() == 1) {
    // The DOM's key is the character typed, shift and caps lock already applied; with ctrl a
    // letter is the key's control code.
    const char c = key[0];
    if (ctrl && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      return Press(*KeyTyping(char(c | 0x20)), false, true);
    }
    if (code.starts_with("Numpad")) {
      if (const auto keypad = KeypadKeyTyping(c)) return Press(*keypad, false, false);
    }
    return Typed(c);
  }
  for (const DomNamedKey& named : kNamedKeys) {
    if (key == named.dom_key) return Press(*KeyNamed(named.pc_key), shift, ctrl);
  }
  return PageKey{};
}

}  // namespace vistrel::host::web
