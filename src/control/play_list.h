#pragma once
// One command: a file name (wildcards, optional extension) and the item's parameters.
#include <cstdint>

namespace vistrel {

// Returns 0 when every matching file was handled, else the handler's nonzero result.
int Play_Command(char* text, uint8_t from_script);

}  // namespace vistrel
