#include "movie/write_cursor.h"

#include <algorithm>
#include <cstring>

#include "display/bank.h"
#include "platform/pc.h"

namespace vistrel {

uint32_t WriteCursor::Edges::Claim(uint32_t n, uint32_t& first) {
  first = std::min(n, drop);
  drop -= first;
  const uint32_t written = std::min(n - first, room);
  room -= written;
  return written;
}

// The page that continues the window is the one holding the first byte after its end.
void WriteCursor::Edges::NextWindow() {
  SelectPage(int16_t(last_page + int16_t(pagesize >> pageshift)));
  pos = platform::MK_FP(write_seg, 0);
  window_left = pagesize;
}

void WriteCursor::Edges::Fill(uint32_t n, uint8_t value) {
  uint32_t first = 0;
  uint32_t w = Claim(n, first);
  while (w > 0) {
    if (window_left == 0) NextWindow();
    const uint32_t step = std::min(w, window_left);
    std::memset(pos, value, step);
    pos += step;
    window_left -= step;
    w -= step;
  }
}

void WriteCursor::Edges::FillWords(uint32_t n, uint8_t lo, uint8_t hi) {
  uint32_t k = 0;
  uint32_t w = Claim(n, k);
  while (w > 0) {
    if (window_left == 0) NextWindow();
    const uint32_t step = std::min(w, window_left);
    if ((k & 1) == 0)
      Pattern(pos, step, lo, hi);
    else
      Pattern(pos, step, hi, lo);
    pos += step;
    window_left -= step;
    k += step;
    w -= step;
  }
}

bool WriteCursor::Edges::Copy(uint32_t n, InputCursor& in) {
  uint32_t first = 0;
  uint32_t w = Claim(n, first);
  if (!in.pass(first)) return false;
  const uint32_t rest = n - first - w;
  while (w > 0) {
    if (window_left == 0) NextWindow();
    // Pieces small enough to come from the input window in one read.
    const uint32_t step = std::min({w, window_left, COPY_PIECE});
    if (!in.has(step)) return false;
    std::memcpy(pos, in.take(step), step);
    pos += step;
    window_left -= step;
    w -= step;
  }
  return in.pass(rest);
}

void WriteCursor::Edges::Skip(uint32_t n) {
  uint32_t first = 0;
  uint32_t w = Claim(n, first);
  if (w < n - first) room = 0;  // the skip reached the right edge: the row is done
  while (w > 0) {
    if (window_left == 0) NextWindow();
    const uint32_t step = std::min(w, window_left);
    pos += step;
    window_left -= step;
    w -= step;
  }
}

}  // namespace vistrel
