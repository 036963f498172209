#include "movie/input_cursor.h"

#include <algorithm>

#include "memory/memory.h"

namespace vistrel {

namespace {
constexpr uint32_t WINDOW_BYTES = 0x10000;
constexpr uint32_t SLIDE_BYTES = 0xC000;  // three of the window's four pages
}  // namespace

InputCursor InputCursor::InImage(const uint8_t* data, uint32_t size, uint32_t offset) {
  InputCursor in;
  in.p = data;
  in.left = size;
  in.window_end = data + (WINDOW_BYTES - offset);
  in.slides = true;
  return in;
}

bool InputCursor::Slide(uint32_t n) {
  // The window moves only in whole steps of three pages; a read that still does not fit after
  // them is longer than a quarter of the window, which no chunk asks for.
  if (!slides) return false;
  // Where p lies in the image window.
  uint32_t offset = WINDOW_BYTES - uint32_t(window_end - p);
  while (offset >= SLIDE_BYTES && n > uint32_t(window_end - p)) {
    p = next_EMS_page() + (offset - SLIDE_BYTES);
    offset -= SLIDE_BYTES;
    window_end = p + (WINDOW_BYTES - offset);
  }
  return n <= uint32_t(window_end - p);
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
