/*
 * Keeps the code from Typed only when it is a Key.
 */
#include "host/key_codes.h"

namespace vistrel::host {

std::optional<uint16_t> KeyCodeOfChar(char c) {
  const PcKey key = Typed(c);
  if (key.kind != PcKey::Key) return std::nullopt;
  return key.code;
}

}  // namespace vistrel::host
