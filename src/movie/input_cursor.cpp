#include "movie/input_cursor.h"

#include <algorithm>

#include "memory/memory.h"

namespace vistrel {

namespace {
constexpr uint32_t WINDOW_BYTES = 0x10000;
constexpr uint32_t SLIDE_BYTES = 0xC000;  // three of the window's four pages
}  // namespace

InputCursor InputCursor::Over(const uint8_t* data, uint32_t size) {
  InputCursor in;
  in.p = data;
  in.left = size;
  in.window_left = size;
  return in;
}

InputCursor InputCursor::InImage(const uint8_t* data, uint32_t size, uint32_t offset) {
  InputCursor in;
  in.p = data;
  in.left = size;
  in.window_offset = offset;
  in.window_left = WINDOW_BYTES - offset;
  in.slides = true;
  return in;
}

bool InputCursor::Slide(uint32_t n) {
  // The window moves only in whole steps of three pages; a read that still does not fit after
  // them is longer than a quarter of the window, which no chunk asks for.
  if (!slides) return false;
  while (window_offset >= SLIDE_BYTES && n > window_left) {
    p = next_EMS_page() + (window_offset - SLIDE_BYTES);
    window_offset -= SLIDE_BYTES;
    window_left = WINDOW_BYTES - window_offset;
  }
  return n <= window_left;
}

bool InputCursor::pass(uint32_t n) {
  if (n > left) return false;
  while (n > 0) {
    const uint32_t step = std::min<uint32_t>(n, 0x1000);
    if (!has(step)) return false;
    Advance(step);
    n -= step;
  }
  return true;
}

}  // namespace vistrel
