#pragma once
// The TGA reader's buffered input and packet decoder (ReadTGA itself is in image_item.h).
#include <cstdint>

namespace vistrel {

constexpr uint16_t TGA_READ_BUFFER = 64000;

// Copies n bytes of the file to dest through the read buffer; nonzero at end of file.
int TGAGetBytes(uint8_t* dest, uint32_t n);
// Produces n bytes of pixel data at dest (a whole number of pixels), decoding run-length
// packets for types 9 and 10; nonzero at end of file.
int TGAUnpackBytes(uint8_t* dest, uint32_t n);

}  // namespace vistrel
