// The linear VSL decoders: 16-bit codes over a 64,000-byte picture.
#include "movie/decode_vsl.h"

#include "movie/input_cursor.h"
#include "movie/write_cursor.h"

namespace vistrel {

namespace {

// The bytes of one little-endian word, repeated `words` times.
void FillWord(WriteCursor& out, uint16_t value, uint32_t words) {
  out.fill_words(words * 2, uint8_t(value), uint8_t(value >> 8));
}

}  // namespace

int DecodeRLL(const uint8_t* source, uint32_t size, uint8_t* destination) {
  InputCursor in = InputCursor::Over(source, size);
  WriteCursor out = WriteCursor::Flat(destination, VSL_PICTURE_BYTES);
  while (!out.finished()) {
    if (!in.has(2)) return 0;
    const uint16_t w = in.word();
    if (w & 0x8000) {
      if (!in.has(2)) return 0;
      FillWord(out, in.word(), uint32_t(w & 0x7FFF) + 1);
    } else {
      // A copy short of data is refused before any of it is written.
      const uint32_t bytes = (uint32_t(w) + 1) * 2;
      if (!in.has(bytes)) return 0;
      out.copy(bytes, in);
    }
  }
  return 1;
}

int DecodeDelta(const uint8_t* source, uint32_t size, uint8_t* destination) {
  InputCursor in = InputCursor::Over(source, size);
  WriteCursor out = WriteCursor::Flat(destination, VSL_PICTURE_BYTES);
  // The codes of a frame should cover the picture exactly; codes that claim more stop at its
  // end instead of running on into whatever follows it.
  while (!out.finished()) {
    if (!in.has(2)) return 0;
    const uint16_t w = in.word();
    const uint32_t n = w & 0x3FFF;
    if ((w & 0xC000) == 0xC000) {
      out.skip(n * 2);
    } else if (w & 0x8000) {
      if (!in.has(2)) return 0;
      FillWord(out, in.word(), n);
    } else {
      const uint32_t bytes = uint32_t(w) * 2;
      if (!in.has(bytes)) return 0;
      out.copy(bytes, in);
    }
  }
  return 1;
}

}  // namespace vistrel
