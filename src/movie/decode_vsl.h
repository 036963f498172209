#pragma once
// The VSL picture decoders. The linear ones (`DecodeRLL`, `DecodeDelta`) write a 320x200
// picture laid out byte by byte; the four-plane ones (`DecodeRLL4`, `DecodeDelta4`) write the
// hidden page of the four-plane display plane by plane and then flip to it. Each is given the
// size of its data: codes that run past the picture or the page stop at its end, and a stream
// that runs out of data before the picture is done is refused (0).
#include <cstdint>

namespace vistrel {

constexpr uint32_t VSL_PICTURE_BYTES = 64000;
constexpr uint32_t VSL_PLANE_BYTES = 16000;  // one page of one plane

int DecodeRLL(const uint8_t* source, uint32_t size, uint8_t* destination);
int DecodeDelta(const uint8_t* source, uint32_t size, uint8_t* destination);
int DecodeRLL4(const uint8_t* source, uint32_t size);
int DecodeDelta4(const uint8_t* source, uint32_t size);

}  // namespace vistrel
