#pragma once
// CRC-32 (the polynomial of zip and PNG), for the frames log.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vistrel::host {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// The CRC register (started from zero, not inverted) after a byte followed by `zeros` zero
// bytes, for each value of the byte; `zeros` below CRC32_ZERO_TABLES.
constexpr int CRC32_ZERO_TABLES = 48;
using Crc32Table = std::array<uint32_t, 256>;
const Crc32Table& Crc32ZeroTable(int zeros);

}  // namespace vistrel::host
