#pragma once
// Keys typed on the page as the BIOS keyboard reports them: the page names a key by the DOM's
// `key` (what it types) and `code` (where it sits), and says which modifiers were held.
#include <cstdint>
#include <string_view>

#include "host/pc_keyboard.h"

namespace vistrel::host::web {

using PageKey = PcKey;

PageKey TranslateDomKey(std::string_view key, std::string_view code, bool shift, bool ctrl,
                        bool alt);

}  // namespace vistrel::host::web
