#pragma once
// Keys typed on the page as the BIOS keyboard reports them: the page names a key by the DOM's
// `key` (what it types) and `code` (where it sits), and says which modifiers were held.
#include <cstdint>
#include <string_view>

namespace vistrel::host::web {

struct PageKey {
  enum Kind { None, Key, Break, FullScreen } kind = None;
  uint16_t code = 0;  // scan code * 256 + ASCII, for Key
  bool operator==(const PageKey&) const = default;
};

PageKey TranslateDomKey(std::string_view key, std::string_view code, bool shift, bool ctrl,
                        bool alt);

}  // namespace vistrel::host::web
