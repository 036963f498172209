#include "movie/input_cursor.h"

#include <algorithm>

#include "memory/memory.h"

namespace vistrel {

namespace {
constexpr uint32_t WINDOW_BYTES = 0x10000;
constexpr uint32_t SLIDE_BYTES = 0xC000;  // three of the window's four pages

// Points `in` at the chunk's `left` bytes from `at`, where the window's end lies `room` bytes on.
void Reach(InputCursor& in, const uint8_t* at, uint32_t left, uint32_t room) {
  const uint32_t readable = std::min(left, room);
  in.p = at;
  in.end = at + readable;
  in.beyond = left - readable;
}
}  // namespace

InputCursor InputCursor::InImage(const uint8_t* data, uint32_t size, uint32_t offset) {
  InputCursor in;
  Reach(in, data, size, WINDOW_BYTES - offset);
  in.slides = true;
  return in;
}

bool InputCursor::Slide(uint32_t n) {
  // Nothing moves for a read the chunk cannot satisfy, or when the chunk's end is in sight.
  const uint32_t left = this->left();
  if (!slides || beyond == 0 || n > left) return false;
  // The window moves only in whole steps of three pages; a read that still does not fit after
  // them is longer than a quarter of the window, which no chunk asks for. Here `end` is the
  // window's end, since the chunk goes on behind it.
  uint32_t offset = WINDOW_BYTES - uint32_t(end - p);  // where p lies in the image window
  uint32_t room = WINDOW_BYTES - offset;
  const uint8_t* at = p;
  while (offset >= SLIDE_BYTES && n > room) {
    at = next_EMS_page() + (offset - SLIDE_BYTES);
    offset -= SLIDE_BYTES;
    room = WINDOW_BYTES - offset;
  }
  Reach(*this, at, left, room);
  return n <= uint32_t(end - p);
}

bool InputCursor::pass(uint32_t n) {
  if (n > left()) return false;
  while (n > 0) {
    const uint32_t step = std::min<uint32_t>(n, 0x1000);
    if (!has(step)) return false;
    Advance(step);
    n -= step;
  }
  return true;
}

}  // namespace vistrel
