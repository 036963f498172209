#pragma once
// The picture codes of the VSL frame kinds, built from 320x200 pictures laid out byte by byte
// (64,000 colour indices, top line first). The four-plane forms see the picture as the display
// stores it: pixel x of a line in plane x mod 4.
#include <cstdint>
#include <vector>

namespace vistrel::tools {

using Bytes = std::vector<uint8_t>;

constexpr int VSL_PICTURE_BYTES = 64000;
constexpr int VSL_PLANE_BYTES = 16000;

// Kind 1: runs of a repeated word and literal words.
Bytes VslRllData(const uint8_t* pixels);
// Kind 2: the words that changed from `before`, skipping the rest; covers all 32,000 words.
Bytes VslDeltaData(const uint8_t* before, const uint8_t* after);
// Kind 5: the four planes one after the other.
Bytes VslPlanesData(const uint8_t* pixels);
// Kind 6: each plane in byte runs and literals.
Bytes VslRll4Data(const uint8_t* pixels);
// Kind 4: each plane's changes from `before` (the picture the page being drawn still holds).
Bytes VslDelta4Data(const uint8_t* before, const uint8_t* after);

// Plane p of a picture (its bytes p, p + 4, p + 8, ...).
Bytes VslPlane(const uint8_t* pixels, int p);

}  // namespace vistrel::tools
