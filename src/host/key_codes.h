#pragma once
// BIOS key codes (scan code * 256 + ASCII) of the keys the host can type: the named keys of
// --keys and the terminal, and the printable characters of a US keyboard.
#include <cstdint>
#include <optional>

#include "host/pc_keyboard.h"

namespace vistrel::host {

constexpr uint16_t KEY_ENTER = Press(*KeyNamed("Enter"), false, false).code;
constexpr uint16_t KEY_SPACE = Typed(' ').code;
constexpr uint16_t KEY_ESC = Press(*KeyNamed("Esc"), false, false).code;
constexpr uint16_t KEY_BACKSPACE = Press(*KeyNamed("Backspace"), false, false).code;
constexpr uint16_t KEY_LEFT = Press(*KeyNamed("Left"), false, false).code;
constexpr uint16_t KEY_RIGHT = Press(*KeyNamed("Right"), false, false).code;
constexpr uint16_t KEY_CTRL_H = Press(*KeyTyping('h'), false, true).code;
constexpr uint16_t KEY_CTRL_M = Press(*KeyTyping('m'), false, true).code;

// Key code of a printable character (20h..7Eh); nothing for any other byte.
std::optional<uint16_t> KeyCodeOfChar(char c);

}  // namespace vistrel::host
