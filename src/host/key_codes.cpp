#include "host/key_codes.h"

namespace vistrel::host {

namespace {
// Scan codes by row of the US layout; a shifted character shares the scan code of its key.
struct KeyRow {
  uint8_t first_scan;
  std::string_view plain;
  std::string_view shifted;
};
constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};
}  // namespace

std::optional<uint16_t> KeyCodeOfChar(char c) {
  if (c == ' ') return KEY_SPACE;
  for (const KeyRow& row : kRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      size_t i = keys.find(c);
      if (i != std::string_view::npos) return uint16_t(((row.first_scan + i) << 8) | uint8_t(c));
    }
  }
  return std::nullopt;
}

}  // namespace vistrel::host
