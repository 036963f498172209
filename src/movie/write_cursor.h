#pragma once
// The bounded write cursor shared by the FLI and FLC decoders. It writes one row (or, for FLI,
// the rest of the 320x200 screen) through the write window: first it drops the pixels hidden
// at the left, then it writes as many as there is room for, and whatever passes the room is
// dropped. So no run, skip or copy can write outside the part of the screen it was given,
// whatever the movie's data says. A banked cursor moves the window on when a run reaches its
// end, and a 2-byte pattern keeps its alternation across the window end and the left edge.
#include <cstdint>

#include "movie/input_cursor.h"

namespace vistrel {

struct WriteCursor {
  uint8_t* pos = nullptr;
  uint32_t window_left = 0;  // bytes from pos to the window's end
  uint32_t drop = 0;         // pixels still to pass over at the left
  uint32_t room = 0;         // pixels that may still be written
  bool banked = false;       // the window moves on at its end (else the end is never reached)

  // A fixed, unbanked area of `size` bytes at `at`.
  static WriteCursor Flat(uint8_t* at, uint32_t size);
  // Nothing is written: a hidden row, or one whose right edge was reached.
  static WriteCursor Hidden() { return WriteCursor{}; }

  bool finished() const { return room == 0 && drop == 0; }

  void fill(uint32_t n, uint8_t value);
  // Bytes k of the run (k from 0) take lo when k is even and hi when it is odd.
  void fill_words(uint32_t n, uint8_t lo, uint8_t hi);
  // Copies n bytes from the cursor; false (nothing more read) when the chunk holds fewer.
  bool copy(uint32_t n, InputCursor& in);
  void skip(uint32_t n);

 private:
  // Splits n pixels into the dropped ones and the written ones; returns the written count and
  // sets `first` to the index in the run of the first written pixel.
  uint32_t Claim(uint32_t n, uint32_t& first);
  void NextWindow();
};

}  // namespace vistrel
