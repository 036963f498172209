#include "image/gif_rows.h"

#include <algorithm>

namespace vistrel {

namespace {
constexpr uint32_t PASS_START[4] = {0, 4, 2, 1};
constexpr uint32_t PASS_STEP[4] = {8, 8, 4, 2};
}  // namespace

void GifRows::Start(uint32_t left, uint32_t top, uint32_t width, uint32_t height, bool interlaced,
                    uint32_t screen_width, uint32_t screen_height, uint16_t handle) {
  screen_width_ = screen_width;
  screen_height_ = screen_height;
  left_ = x_ = left;
  last_column_ = left + width - 1;
  top_ = y_ = top;
  height_ = height;
  row_ = 0;
  interlaced_ = interlaced;
  pass_ = 0;
  dropped_ = width == 0 || height == 0;
  out_.handle = handle;
}

void GifRows::NextRow() {
  x_ = left_;
  if (!interlaced_) {
    ++row_;
  } else {
    row_ += PASS_STEP[pass_];
    while (row_ >= height_ && pass_ < 3) row_ = PASS_START[++pass_];
    // Rows beyond the last pass have no place in the image.
    if (row_ >= height_) dropped_ = true;
  }
  y_ = top_ + row_;
}

void GifRows::Put(const uint8_t* pixels, uint32_t n) {
  // A non-interlaced image with more data than rows goes on down the screen, as its rows would.
  while (n > 0 && !dropped_) {
    const uint32_t m = std::min(n, last_column_ + 1 - x_);
    if (y_ < screen_height_ && x_ < screen_width_) {
      CursorSeek(out_, y_ * screen_width_ + x_);
      CursorCopy(out_, pixels, std::min(m, screen_width_ - x_));
    }
    pixels += m;
    n -= m;
    x_ += m;
    if (x_ > last_column_) NextRow();
  }
}

}  // namespace vistrel
