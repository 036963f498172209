#pragma once
// LZW as GIF stores a picture's colour indices: codes of min_code_size + 1 bits growing to 12,
// packed least significant bit first, a clear code first and an end code last. The export writes
// its frames with it, and reads back the frames it must place on a larger screen.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::host {

// Where a code stream starts its dictionary again: the index before which each clear code goes.
using LzwClears = std::vector<uint32_t>;

// From this many indices on, a stream is searched for the places where clearing the dictionary
// makes it shortest; a shorter one keeps its first dictionary, which cannot fill far enough for a
// clear to pay.
constexpr size_t kLzwSearchFrom = 16384;

// The code stream of `count` indices, each below 1 << min_code_size (2 to 8). A full dictionary
// is kept, and then coded with the strings that reach furthest two at a time, until one of the
// clears the search chose; `clears`, when given, receives where they are. Where `other` is given
// and differs from `indices`, the stream may say either, whichever makes it shorter.
std::vector<uint8_t> LzwEncode(const uint8_t* indices, size_t count, int min_code_size,
                               LzwClears* clears = nullptr, const uint8_t* other = nullptr);

// The same, with the dictionary cleared where `clears` says (at the first code that starts at or
// after each place) and nowhere else, without looking ahead.
std::vector<uint8_t> LzwEncodeWith(const uint8_t* indices, size_t count, int min_code_size,
                                   const LzwClears& clears, const uint8_t* other = nullptr);

// Decodes a code stream into exactly `count` indices; false when it is damaged or ends early.
bool LzwDecode(const uint8_t* data, size_t size, int min_code_size, uint8_t* out, size_t count);

}  // namespace vistrel::host
