#pragma once
// The bounded write cursor shared by the FLI, FLC and VSL decoders. It writes one row (or, for
// FLI, the rest of the 320x200 screen; for VSL, the whole picture or one plane of a page) through
// the write window: first it drops the pixels hidden at the left, then it writes as many as there
// is room for, and whatever passes the room is dropped. So no run, skip or copy can write outside
// the part of the screen it was given, whatever the movie's data says. A banked cursor moves the
// window on when a run reaches its end, and a 2-byte pattern keeps its alternation across the
// window end and the left edge.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "movie/input_cursor.h"
#include "movie/short_copy.h"

namespace vistrel {

struct WriteCursor {
  uint8_t* pos = nullptr;
  // Bytes from pos up to here may be written at once: none to drop before them, inside the room
  // and the window. One compare with it answers almost every run.
  uint8_t* end = nullptr;
  uint32_t drop = 0;    // pixels still to pass over at the left (end is pos while there are any)
  bool banked = false;  // the window moves on at its end (else the end is never reached)

  // `room` pixels that may be written at `at`, after `drop` are passed over, with `window_left`
  // bytes from `at` to the window's end.
  static WriteCursor Row(uint8_t* at, uint32_t window_left, uint32_t drop, uint32_t room) {
    WriteCursor out;
    out.Set(at, window_left, drop, room);
    return out;
  }
  // A fixed, unbanked area of `size` bytes at `at`.
  static WriteCursor Flat(uint8_t* at, uint32_t size) { return Row(at, size, 0, size); }
  // Nothing is written: a hidden row, or one whose right edge was reached.
  static WriteCursor Hidden() { return WriteCursor{}; }

  // Pixels that may still be written, and bytes from pos to the window's end.
  uint32_t room() const { return uint32_t(end - pos) + room_past_; }
  uint32_t window_left() const { return uint32_t(end - pos) + window_past_; }
  // Asked after every code of a whole-picture decoder: most often answered by the first compare.
  bool finished() const { return pos == end && room_past_ == 0 && drop == 0; }

  void fill(uint32_t n, uint8_t value) {
    // A run of nothing writes nothing: a hidden cursor has no place to hand the library's fill.
    if (n == 0) return;
    if (n <= uint32_t(end - pos)) {
      if (n <= SHORT_COPY)
        ShortFill(pos, value, n);
      else
        std::memset(pos, value, n);
      pos += n;
    } else {
      Across([&](Edges& e) { e.Fill(n, value); });
    }
  }
  // Bytes k of the run (k from 0) take lo when k is even and hi when it is odd.
  void fill_words(uint32_t n, uint8_t lo, uint8_t hi) {
    // Most runs of a delta frame are short and lie inside the row and the window: written here,
    // without the call.
    if (n <= uint32_t(end - pos)) {
      Pattern(pos, n, lo, hi);
      pos += n;
    } else {
      Across([&](Edges& e) { e.FillWords(n, lo, hi); });
    }
  }
  // Copies n bytes from the cursor; false (nothing more read) when the chunk holds fewer.
  bool copy(uint32_t n, InputCursor& in) {
    if (n <= uint32_t(end - pos) && n <= COPY_PIECE && in.has(n)) {
      // The runs of delta frames are short; whole-picture frames copy long ones, which the
      // library's own copy moves faster.
      if (n <= SHORT_COPY)
        ShortCopy(pos, in.take(n), n);
      else
        std::memcpy(pos, in.take(n), n);
      pos += n;
      return true;
    }
    InputCursor from = in;
    bool ok = false;
    Across([&](Edges& e) { ok = e.Copy(n, from); });
    in = from;
    return ok;
  }
  void skip(uint32_t n) {
    if (n <= uint32_t(end - pos))
      pos += n;
    else
      Across([&](Edges& e) { e.Skip(n); });
  }

 private:
  // The largest piece read from the input window at once.
  static constexpr uint32_t COPY_PIECE = 0x1000;
  static constexpr uint32_t SHORT_COPY = 64;
  // n bytes of alternating even and odd bytes, starting with even.
  static void Pattern(uint8_t* at, uint32_t n, uint8_t even, uint8_t odd) {
    RepeatWord(at, even, odd, n & ~1u);
    if (n & 1) at[n - 1] = even;
  }

  void Set(uint8_t* at, uint32_t window_left, uint32_t drop_first, uint32_t room) {
    const uint32_t now = drop_first == 0 ? std::min(room, window_left) : 0;
    pos = at;
    end = at + now;
    drop = drop_first;
    room_past_ = room - now;
    window_past_ = window_left - now;
  }

  // The general cases, with every edge counted out: dropped pixels at the left, the row's end,
  // the window's end.
  struct Edges {
    uint8_t* pos;
    uint32_t window_left, drop, room;
    void Fill(uint32_t n, uint8_t value);
    void FillWords(uint32_t n, uint8_t lo, uint8_t hi);
    bool Copy(uint32_t n, InputCursor& in);
    void Skip(uint32_t n);
    // Splits n pixels into the dropped ones and the written ones; returns the written count and
    // sets `first` to the index in the run of the first written pixel.
    uint32_t Claim(uint32_t n, uint32_t& first);
    void NextWindow();
  };
  // They run out of line on copies of the cursors, as the input cursor's slide does: the
  // decoders' own cursors then stay in registers through the runs they write.
  template <typename Step>
  void Across(Step step) {
    Edges e{pos, window_left(), drop, room()};
    step(e);
    Set(e.pos, e.window_left, e.drop, e.room);
  }

  uint32_t room_past_ = 0;    // room past end
  uint32_t window_past_ = 0;  // window bytes past end
};

}  // namespace vistrel
