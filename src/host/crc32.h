#pragma once
// CRC-32 (the polynomial of zip and PNG), for the frames log.
#include <cstddef>
#include <cstdint>

namespace vistrel::host {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace vistrel::host
