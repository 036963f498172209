#include "host/crc32.h"

#include <array>

namespace vistrel::host {

namespace {
// Eight tables: table k gives the CRC of a byte followed by k zero bytes, so that eight bytes can
// be folded in with eight independent look-ups instead of a chain of eight dependent ones. Every
// frame of a --frames run is hashed whole, so this shows in its speed.
using Tables = std::array<std::array<uint32_t, 256>, 8>;
constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}
constexpr Tables TABLES = MakeTables();
}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  crc = ~crc;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint32_t low = crc ^ (uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 |
                                uint32_t(data[i + 2]) << 16 | uint32_t(data[i + 3]) << 24);
    crc = TABLES[7][low & 0xFF] ^ TABLES[6][(low >> 8) & 0xFF] ^ TABLES[5][(low >> 16) & 0xFF] ^
          TABLES[4][low >> 24] ^ TABLES[3][data[i + 4]] ^ TABLES[2][data[i + 5]] ^
          TABLES[1][data[i + 6]] ^ TABLES[0][data[i + 7]];
  }
  for (; i < size; ++i) crc = TABLES[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace vistrel::host
