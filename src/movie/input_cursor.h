#pragma once
// A bounded read cursor over one chunk's data (or one VSL frame's), shared by the FLI, FLC and VSL
// decoders. Every read is checked against the bytes the chunk holds. A cursor over a movie's memory
// image also slides the 64 KiB image window 48 KiB on whenever a read would pass the window's end,
// so a chunk of any size is read through the window and never past it.
#include <cstdint>

namespace vistrel {

struct InputCursor {
  const uint8_t* p = nullptr;
  // The chunk's bytes from p up to here are readable in one piece: the chunk's end, or the image
  // window's when the chunk goes on past it. One compare with it answers almost every read.
  const uint8_t* end = nullptr;
  uint32_t beyond = 0;  // bytes of the chunk past `end`, behind the window's end
  bool slides = false;  // p lies in the image window, which may move on

  // Plain bytes in host memory, all readable at once.
  static InputCursor Over(const uint8_t* data, uint32_t size) {
    InputCursor in;
    in.p = data;
    in.end = data + size;
    return in;
  }
  // Chunk data at `offset` in the image window that goto_EMS_address mapped.
  static InputCursor InImage(const uint8_t* data, uint32_t size, uint32_t offset);

  // Bytes of the chunk not yet read.
  uint32_t left() const { return uint32_t(end - p) + beyond; }
  // True when n more bytes are there and readable in one piece from p (the window may slide to
  // make them so). A false answer leaves nothing read.
  bool has(uint32_t n) { return n <= uint32_t(end - p) || SlideCopy(n); }
  // Reads after has() said yes.
  uint8_t byte() {
    Advance(1);
    return p[-1];
  }
  uint16_t word() {
    Advance(2);
    return uint16_t(p[-2] | (p[-1] << 8));
  }
  const uint8_t* take(uint32_t n) {
    Advance(n);
    return p - n;
  }
  // Passes over n bytes without reading them, in window-sized steps. False when the chunk holds
  // fewer.
  bool pass(uint32_t n);

 private:
  // Only p moves with each read: the decoders read a byte or two at a time.
  void Advance(uint32_t n) { p += n; }
  bool Slide(uint32_t n);
  // The slide works on a copy of the cursor. A decoder's own cursor then never has its address
  // taken, so the compiler may keep its fields in registers: once the address has gone to a
  // function out of line, every byte the decoder stores might have changed them, and they are
  // read from memory again after each one.
  bool SlideCopy(uint32_t n) {
    InputCursor moved = *this;
    const bool ok = moved.Slide(n);
    *this = moved;
    return ok;
  }
};

}  // namespace vistrel
