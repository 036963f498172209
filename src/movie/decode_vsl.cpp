// The linear VSL decoders: 16-bit codes over a 64,000-byte picture.
#include "movie/decode_vsl.h"

#include "movie/decode_cursor.h"

namespace vistrel {

int DecodeRLL(const uint8_t* source, uint32_t size, uint8_t* destination) {
  InCursor in{source, size};
  OutCursor out{destination, VSL_PICTURE_BYTES};
  while (!out.done()) {
    if (!in.has(2)) return 0;
    const uint16_t w = in.word();
    if (w & 0x8000) {
      if (!in.has(2)) return 0;
      out.fill_word(in.word(), uint32_t(w & 0x7FFF) + 1);
    } else {
      const uint32_t bytes = (uint32_t(w) + 1) * 2;
      if (!in.has(bytes)) return 0;
      out.copy(in.take(bytes), bytes);
    }
  }
  return 1;
}

int DecodeDelta(const uint8_t* source, uint32_t size, uint8_t* destination) {
  InCursor in{source, size};
  OutCursor out{destination, VSL_PICTURE_BYTES};
  // The codes of a frame should cover the picture exactly; codes that claim more stop at its
  // end instead of running on into whatever follows it.
  while (!out.done()) {
    if (!in.has(2)) return 0;
    const uint16_t w = in.word();
    const uint32_t n = w & 0x3FFF;
    if ((w & 0xC000) == 0xC000) {
      out.skip(n * 2);
    } else if (w & 0x8000) {
      if (!in.has(2)) return 0;
      out.fill_word(in.word(), n);
    } else {
      const uint32_t bytes = uint32_t(w) * 2;
      if (!in.has(bytes)) return 0;
      out.copy(in.take(bytes), bytes);
    }
  }
  return 1;
}

}  // namespace vistrel
