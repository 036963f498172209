#pragma once
// The PC keyboard (US layout) as the BIOS reports it: each key's scan code and the ASCII it
// types alone, with shift and with ctrl. The window, the page and the terminal name their keys
// in their own ways and only map those names onto these keys; the code of a key press is
// scan code * 256 + ASCII.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vistrel::host {

// What a key press gives the emulated PC.
struct PcKey {
  // FullScreen: the key belongs to the window or page showing the PC, not to the PC.
  enum Kind { None, Key, Break, FullScreen } kind = None;
  uint16_t code = 0;  // scan code * 256 + ASCII, for Key
  bool operator==(const PcKey&) const = default;
};

struct PcKeyCap {
  // What ctrl makes of a key that has no ASCII of its own with ctrl.
  static constexpr int16_t kCtrlAsPlain = -1;  // ctrl changes nothing
  static constexpr int16_t kCtrlBreak = -2;    // ctrl + the key is the break

  uint8_t scan = 0;
  uint8_t plain = 0, shifted = 0;
  int16_t ctrl = kCtrlAsPlain;
  bool letter = false;  // caps lock swaps its cases
};

namespace pc_keyboard {

// The keys that type characters, row by row: the scan code of the row's first key, then what
// each key of the row types alone and with shift.
struct CharacterRow {
  uint8_t first_scan;
  std::string_view plain, shifted;
};
inline constexpr CharacterRow kMainRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};
// The keypad with num lock: 7 8 9 - / 4 5 6 + / 1 2 3 / 0 in scan code order.
inline constexpr CharacterRow kKeypadRow = {0x47, "789-456+1230", "789-456+1230"};

// The keys that type no printable character.
struct NamedKey {
  std::string_view name;
  PcKeyCap cap;
};
inline constexpr NamedKey kNamedKeys[] = {
    {"Esc", {0x01, 0x1B, 0x1B}}, {"Backspace", {0x0E, 0x08, 0x08, 0x7F}},
    {"Tab", {0x0F, 0x09, 0x00}}, {"Enter", {0x1C, 0x0D, 0x0D, 0x0A}},
    {"Up", {0x48, 0, 0}},        {"Left", {0x4B, 0, 0}},
    {"Right", {0x4D, 0, 0}},     {"Down", {0x50, 0, 0}},
};

constexpr std::optional<PcKeyCap> InRow(const CharacterRow& row, char c) {
  for (std::string_view keys : {row.plain, row.shifted}) {
    const size_t i = keys.find(c);
    if (i == std::string_view::npos) continue;
    PcKeyCap cap{uint8_t(row.first_scan + i), uint8_t(row.plain[i]), uint8_t(row.shifted[i])};
    const char lower = row.plain[i];
    if (lower >= 'a' && lower <= 'z') {
      cap.letter = true;
      // Ctrl+C is the break, as Ctrl+Break is; the other letters give their control codes.
      cap.ctrl = lower == 'c' ? PcKeyCap::kCtrlBreak : int16_t(lower - 'a' + 1);
    }
    return cap;
  }
  return std::nullopt;
}

}  // namespace pc_keyboard

// The key of the main keyboard that types `c` (alone or with shift); nothing for a byte that is
// not printable (20h..7Eh) or that no key types.
constexpr std::optional<PcKeyCap> KeyTyping(char c) {
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  for (const pc_keyboard::CharacterRow& row : pc_keyboard::kMainRows) {
    if (auto cap = pc_keyboard::InRow(row, c)) return cap;
  }
  return std::nullopt;
}

// The key of the keypad (num lock on) that types `c`.
constexpr std::optional<PcKeyCap> KeypadKeyTyping(char c) {
  if (c == '\0') return std::nullopt;
  return pc_keyboard::InRow(pc_keyboard::kKeypadRow, c);
}

// A key without a printable character by its name: Esc, Backspace, Tab, Enter, Up, Left,
// Right, Down.
constexpr std::optional<PcKeyCap> KeyNamed(std::string_view name) {
  for (const pc_keyboard::NamedKey& key : pc_keyboard::kNamedKeys) {
    if (key.name == name) return key.cap;
  }
  return std::nullopt;
}

// The key pressed with the modifiers held.
constexpr PcKey Press(const PcKeyCap& cap, bool shift, bool ctrl, bool caps_lock = false) {
  if (ctrl && cap.ctrl == PcKeyCap::kCtrlBreak) return PcKey{PcKey::Break, 0};
  uint8_t ascii = (cap.letter ? shift != caps_lock : shift) ? cap.shifted : cap.plain;
  if (ctrl && cap.ctrl != PcKeyCap::kCtrlAsPlain) ascii = uint8_t(cap.ctrl);
  return PcKey{PcKey::Key, uint16_t((cap.scan << 8) | ascii)};
}

// The main keyboard's key that types `c`, typing it; None when no key types it.
constexpr PcKey Typed(char c) {
  const std::optional<PcKeyCap> cap = KeyTyping(c);
  if (!cap) return PcKey{};
  return PcKey{PcKey::Key, uint16_t((cap->scan << 8) | uint8_t(c))};
}

}  // namespace vistrel::host
