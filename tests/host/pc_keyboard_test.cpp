// The PC keyboard the window, the page and the terminal type on.
#include "host/pc_keyboard.h"

#include <gtest/gtest.h>

#include <set>

namespace vistrel::host {
namespace {

// Every printable character is on exactly one key of the main keyboard, alone or with shift.
TEST(PcKeyboard, EveryPrintableCharacterHasOneKey) {
  std::set<std::pair<uint8_t, bool>> taken;  // scan code, shifted
  for (int c = 0x20; c <= 0x7E; ++c) {
    SCOPED_TRACE(char(c));
    const auto cap = KeyTyping(char(c));
    ASSERT_TRUE(cap.has_value());
    const bool shifted = cap->shifted == c && cap->plain != c;
    EXPECT_TRUE(taken.insert({cap->scan, shifted}).second) << "two characters on one key";
    EXPECT_EQ(Press(*cap, shifted, false).code, (cap->scan << 8) | c);
    EXPECT_EQ(Typed(char(c)).code, (cap->scan << 8) | c);
  }
  EXPECT_FALSE(KeyTyping('\t').has_value()) << "Tab is a named key";
  EXPECT_FALSE(KeyTyping('\x7F').has_value());
  EXPECT_EQ(Typed('\x80'), PcKey{});
}

// Caps lock swaps the letters' cases and nothing else; ctrl gives a letter its control code,
// Ctrl+C being the break.
TEST(PcKeyboard, ModifiersOnLettersAndOthers) {
  const PcKeyCap a = *KeyTyping('a'), one = *KeyTyping('1'), c = *KeyTyping('C');
  EXPECT_EQ(Press(a, false, false, true).code, 0x1E41);
  EXPECT_EQ(Press(a, true, false, true).code, 0x1E61);
  EXPECT_EQ(Press(one, false, false, true).code, 0x0231);
  EXPECT_EQ(Press(one, true, false, false).code, 0x0221);
  EXPECT_EQ(Press(a, true, true).code, 0x1E01);
  EXPECT_EQ(Press(*KeyTyping('z'), false, true).code, 0x2C1A);
  EXPECT_EQ(Press(one, false, true).code, 0x0231) << "ctrl leaves a digit as it is";
  EXPECT_EQ(Press(c, false, true), (PcKey{PcKey::Break, 0}));
  EXPECT_EQ(Press(c, true, false).code, 0x2E43);
}

struct NamedCase {
  const char* name;
  bool shift, ctrl;
  uint16_t code;
};

TEST(PcKeyboard, NamedAndKeypadKeys) {
  const NamedCase cases[] = {
      {"Enter", false, false, 0x1C0D}, {"Enter", false, true, 0x1C0A},
      {"Esc", true, true, 0x011B},     {"Backspace", false, true, 0x0E7F},
      {"Tab", false, false, 0x0F09},   {"Tab", true, false, 0x0F00},
      {"Up", false, false, 0x4800},    {"Down", true, false, 0x5000},
  };
  for (const NamedCase& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(KeyNamed(k.name).has_value());
    EXPECT_EQ(Press(*KeyNamed(k.name), k.shift, k.ctrl), (PcKey{PcKey::Key, k.code}));
  }
  EXPECT_FALSE(KeyNamed("F1").has_value());
  EXPECT_EQ(Press(*KeypadKeyTyping('0'), true, true).code, 0x5230);
  EXPECT_EQ(Press(*KeypadKeyTyping('9'), false, false).code, 0x4939);
  EXPECT_EQ(Press(*KeypadKeyTyping('+'), false, false).code, 0x4E2B);
  EXPECT_FALSE(KeypadKeyTyping('.').has_value());
  EXPECT_FALSE(KeypadKeyTyping('\0').has_value());
}

}  // namespace
}  // namespace vistrel::host
