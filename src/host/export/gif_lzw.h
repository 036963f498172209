#pragma once
// LZW as GIF stores a picture's colour indices: codes of min_code_size + 1 bits growing to 12,
// packed least significant bit first, a clear code first and an end code last. The export writes
// its frames with it, and reads back the frames it must place on a larger screen.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::host {

// The code stream of `count` indices, each below 1 << min_code_size (2 to 8).
std::vector<uint8_t> LzwEncode(const uint8_t* indices, size_t count, int min_code_size);

// Decodes a code stream into exactly `count` indices; false when it is damaged or ends early.
bool LzwDecode(const uint8_t* data, size_t size, int min_code_size, uint8_t* out, size_t count);

}  // namespace vistrel::host
