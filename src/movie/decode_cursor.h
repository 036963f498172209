#pragma once
// The two cursors the picture decoders share. The input cursor refuses to read past the bytes a
// frame holds: a decoder checks `has` before each read and gives up when it fails. The output
// cursor clips at the end of its picture or page: codes that run on past it write nothing more,
// and the decoder stops there.
#include <cstdint>
#include <cstring>

namespace vistrel {

struct InCursor {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos = 0;

  bool has(uint32_t n) const { return size - pos >= n; }
  uint8_t byte() { return data[pos++]; }
  uint16_t word() {
    pos += 2;
    return uint16_t(data[pos - 2] | (data[pos - 1] << 8));
  }
  const uint8_t* take(uint32_t n) {
    pos += n;
    return data + pos - n;
  }
};

struct OutCursor {
  uint8_t* dest;
  uint32_t size;
  uint32_t pos = 0;

  bool done() const { return pos >= size; }
  uint32_t room(uint32_t n) const { return n < size - pos ? n : size - pos; }
  void skip(uint32_t n) { pos += room(n); }
  void fill(uint8_t value, uint32_t n) {
    n = room(n);
    std::memset(dest + pos, value, n);
    pos += n;
  }
  void copy(const uint8_t* source, uint32_t n) {
    n = room(n);
    std::memcpy(dest + pos, source, n);
    pos += n;
  }
  // `words` copies of a little-endian word.
  void fill_word(uint16_t value, uint32_t words) {
    const uint32_t n = room(words * 2);
    for (uint32_t i = 0; i < n; ++i) dest[pos + i] = uint8_t(i & 1 ? value >> 8 : value);
    pos += n;
  }
};

}  // namespace vistrel
