// The block routines every drawing path uses: forward copies and fills, and the port burst.
#include <cstring>

#include "display/palette.h"
#include "platform/pc.h"

namespace vistrel {

// Moves and fills memory and feeds a run of bytes to one port, for counts up to 65535; a count of
// zero touches nothing.
void MovSB(const uint8_t* source, uint8_t* destination, uint16_t count) {
  if (count != 0) std::memmove(destination, source, count);
}

void StoSB(uint8_t* destination, uint16_t count, uint8_t value) {
  if (count != 0) std::memset(destination, value, count);
}

// Counts words, so 65535 of them copy 131070 bytes, more than 16 bits hold.
void MovSW(const uint8_t* source, uint8_t* destination, uint16_t words) {
  if (words != 0) std::memmove(destination, source, size_t(words) * 2);
}

void StoSW(uint8_t* destination, uint16_t words, uint16_t value) {
  for (uint32_t i = 0; i < words; ++i) {
    // Low byte first on any host: 0x1234 is stored as 34 12.
    destination[2 * i] = uint8_t(value);
    destination[2 * i + 1] = uint8_t(value >> 8);
  }
}

void OutSB(uint16_t port, const uint8_t* source, uint16_t count) {
  platform::pc().out_block(port, source, count);
}

}  // namespace vistrel
