#pragma once
// BIOS key codes (scan code * 256 + ASCII) of the keys the host can type: the named keys of
// --keys and the printable characters of a US keyboard.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vistrel::host {

constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_SPACE = 0x3920;
constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_CTRL_H = 0x2308;
constexpr uint16_t KEY_CTRL_M = 0x320D;

// Key code of a printable character (20h..7Eh); nothing for any other byte.
std::optional<uint16_t> KeyCodeOfChar(char c);

}  // namespace vistrel::host
