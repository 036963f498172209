#pragma once
// Puts a GIF image's pixels, which arrive as one stream, into the rows of the memory image: at
// the image's place on the screen, interlaced or not, dropping what falls outside the screen.
#include <cstdint>

#include "image/image_store.h"

namespace vistrel {

class GifRows {
 public:
  // The image's descriptor fields; the screen's size; the memory image of the screen.
  void Start(uint32_t left, uint32_t top, uint32_t width, uint32_t height, bool interlaced,
             uint32_t screen_width, uint32_t screen_height, uint16_t handle);
  // The next n pixels of the stream.
  void Put(const uint8_t* pixels, uint32_t n);

 private:
  void NextRow();

  uint32_t screen_width_ = 0, screen_height_ = 0;
  // `row` counts the image's rows in the order they arrive; `y` is the screen row they belong on
  // (for an interlaced image, rows arrive pass by pass).
  uint32_t left_ = 0, last_column_ = 0, x_ = 0;
  uint32_t top_ = 0, height_ = 0, row_ = 0, y_ = 0;
  bool interlaced_ = false;
  int pass_ = 0;
  // Nothing more of this image can land on the screen (no size, or past the last pass).
  bool dropped_ = false;
  ImageCursor out_;
};

}  // namespace vistrel
