#include "host/crc32.h"

#include <array>

namespace vistrel::host {

namespace {
// Table k gives the CRC of a byte followed by k zero bytes, so that sixteen bytes are folded in
// with sixteen independent look-ups instead of a chain of dependent ones. Every picture of a
// --frames run is hashed whole, so this shows in its speed (sixteen at a time took three
// quarters of the time of eight natively, nine tenths in the page). The tables past sixteen
// are the indexed pictures' (IndexedCrc). They are made at the first use, not built in: 48 KB
// less for the page to download.
using Tables = std::array<Crc32Table, CRC32_ZERO_TABLES>;
Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    for (int k = 1; k < CRC32_ZERO_TABLES; ++k)
      t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}
const Tables& TheTables() {
  static const Tables tables = MakeTables();
  return tables;
}

// Four bytes, the first lowest (the compilers make this one load on a little-endian machine).
inline uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The four bytes of `w`, each looked up in the tables from `k` down.
inline uint32_t Fold(const Tables& t, uint32_t w, int k) {
  return t[k][w & 0xFF] ^ t[k - 1][(w >> 8) & 0xFF] ^ t[k - 2][(w >> 16) & 0xFF] ^
         t[k - 3][w >> 24];
}
}  // namespace

const Crc32Table& Crc32ZeroTable(int zeros) {
  return TheTables()[zeros];
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const Tables& t = TheTables();
  crc = ~crc;
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const uint8_t* p = data + i;
    crc = Fold(t, crc ^ Word(p), 15) ^ Fold(t, Word(p + 4), 11) ^ Fold(t, Word(p + 8), 7) ^
          Fold(t, Word(p + 12), 3);
  }
  for (; i < size; ++i) crc = t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace vistrel::host
