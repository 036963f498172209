// Keys typed on the page become the BIOS codes the window gives for the same keys.
#include "host/web/dom_keys.h"

#include <gtest/gtest.h>

namespace vistrel::host::web {
namespace {

// One key press as the browser reports it, with the result it must give; the rows fill the fields
// by position.
struct DomCase {
  const char* key;
  // The physical key, needed beside the character: "+" is 0x0D2B from Equal but 0x4E2B from
  // NumpadAdd.
  const char* code;
  bool shift, ctrl, alt;
  // Left as PageKey{} where the press must give nothing, as for Shift alone.
  PageKey want;
};

// A BIOS code holds the scan code in its high byte and the character in its low one: 0x1E01 is key
// 0x1E with character 1, Ctrl+A.
constexpr PageKey K(uint16_t code) {
  return PageKey{PageKey::Key, code};
}

TEST(DomKeys, TranslatesAsTheWindowDoes) {
  // Modifiers can change the kind of result, not just the code: Ctrl+C is a Break where Ctrl+A is
  // a key, and Alt+Enter is FullScreen where Ctrl+Enter is 0x1C0A. The é row shows that a known
  // physical key is not enough when its character has no code here.
  const DomCase cases[] = {
      {"Enter", "Enter", false, false, false, K(0x1C0D)},
      {"Enter", "NumpadEnter", false, false, false, K(0x1C0D)},
      {"Enter", "Enter", false, true, false, K(0x1C0A)},
      {" ", "Space", false, false, false, K(0x3920)},
      {"Escape", "Escape", false, false, false, K(0x011B)},
      {"Backspace", "Backspace", false, false, false, K(0x0E08)},
      {"Backspace", "Backspace", false, true, false, K(0x0E7F)},
      {"Tab", "Tab", true, false, false, K(0x0F00)},
      {"ArrowLeft", "ArrowLeft", false, false, false, K(0x4B00)},
      {"ArrowRight", "ArrowRight", false, false, false, K(0x4D00)},
      {"ArrowUp", "ArrowUp", false, false, false, K(0x4800)},
      {"ArrowDown", "ArrowDown", false, false, false, K(0x5000)},
      {"+", "Equal", true, false, false, K(0x0D2B)},
      {"-", "Minus", false, false, false, K(0x0C2D)},
      {"0", "Digit0", false, false, false, K(0x0B30)},
      {"+", "NumpadAdd", false, false, false, K(0x4E2B)},
      {"-", "NumpadSubtract", false, false, false, K(0x4A2D)},
      {"7", "Numpad7", false, false, false, K(0x4737)},
      {"s", "KeyS", false, false, false, K(0x1F73)},
      {"G", "KeyG", true, false, false, K(0x2247)},
      {"a", "KeyA", false, true, false, K(0x1E01)},
      {"H", "KeyH", true, true, false, K(0x2308)},
      {"c", "KeyC", false, true, false, PageKey{PageKey::Break, 0}},
      {"Pause", "Pause", false, false, false, PageKey{PageKey::Break, 0}},
      {"Cancel", "Pause", false, true, false, PageKey{PageKey::Break, 0}},
      {"F11", "F11", false, false, false, PageKey{PageKey::FullScreen, 0}},
      {"Enter", "Enter", false, false, true, PageKey{PageKey::FullScreen, 0}},
      {"Shift", "ShiftLeft", true, false, false, PageKey{}},
      {"F1", "F1", false, false, false, PageKey{}},
      {"é", "KeyE", false, false, false, PageKey{}},
  };
  for (const DomCase& c : cases) {
    // Names the row in a failure message, since the expectation below is the same line for all of
    // them.
    SCOPED_TRACE(std::string(c.key) + " " + c.code);
    EXPECT_EQ(TranslateDomKey(c.key, c.code, c.shift, c.ctrl, c.alt), c.want);
  }
}

}  // namespace
}  // namespace vistrel::host::web
