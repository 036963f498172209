#include "platform/vga_memory.h"

#include <cstring>

namespace vistrel::platform {

namespace {
std::unique_ptr<uint8_t[]> Zeroed(uint32_t size) {
  return std::make_unique<uint8_t[]>(size);  // value-initialised: all zero
}
}  // namespace

VideoMemory::VideoMemory(uint32_t linear_bytes)
    : linear_(linear_bytes),
      linear_size_(linear_bytes),
      window_(Zeroed(WINDOW_SIZE)),
      shadow_(Zeroed(WINDOW_SIZE)) {
  for (auto& p : planes_) p = Zeroed(PLANE_SIZE);
}

uint8_t VideoMemory::shown(uint32_t offset) const {
  switch (view_.layout) {
    case Layout::Chain4:
      return planes_[offset & 3][offset & ~3u];
    case Layout::Planar:
      return planes_[view_.plane][offset];
    case Layout::Linear:
      // Past the end of memory the bus floats.
      return view_.base + offset < linear_size_ ? linear_.data()[view_.base + offset] : 0xFF;
  }
  return 0xFF;
}

void VideoMemory::write_back(uint32_t offset) {
  const uint8_t v = window_[offset];
  switch (view_.layout) {
    case Layout::Chain4:
      if (view_.map_mask & (1u << (offset & 3))) planes_[offset & 3][offset & ~3u] = v;
      break;
    case Layout::Planar:
      for (int p = 0; p < 4; ++p) {
        if (view_.map_mask & (1u << p)) planes_[p][offset] = v;
      }
      break;
    case Layout::Linear:
      if (view_.base + offset < linear_size_) linear_.data()[view_.base + offset] = v;
      break;
  }
  // A write the mask kept out, or one past the end of memory, reads back as memory holds it.
  window_[offset] = shadow_[offset] = shown(offset);
}

bool VideoMemory::linear_whole() const {
  return view_.layout == Layout::Linear && view_.base <= linear_size_ &&
         linear_size_ - view_.base >= WINDOW_SIZE;
}

bool VideoMemory::flush() {
  // The window is compared a piece at a time, and a changed piece a block at a time: most bank
  // switches find nothing or one short stretch written since the last.
  constexpr uint32_t PIECE = 0x1000;
  constexpr uint32_t BLOCK = 64;
  // A linear view inside memory: after each load or write-back the window holds what memory
  // holds, so memory is the copy it is compared with, and a changed piece is stored whole. Other
  // views compare with the shadow and write back byte by byte through the mapping.
  const bool direct = linear_whole();
  const uint8_t* w = window_.get();
  uint8_t* ref = direct ? linear_.data() + view_.base : shadow_.get();
  bool changed = false;
  for (uint32_t piece = 0; piece < WINDOW_SIZE; piece += PIECE) {
    if (std::memcmp(w + piece, ref + piece, PIECE) == 0) continue;
    changed = true;
    if (direct) {
      // Memory takes the piece whole: its unchanged bytes are the same on both sides, and one
      // copy costs less than finding them (a movie frame changes most of every piece it touches).
      std::memcpy(ref + piece, w + piece, PIECE);
      continue;
    }
    for (uint32_t block = piece; block < piece + PIECE; block += BLOCK) {
      if (std::memcmp(w + block, ref + block, BLOCK) == 0) continue;
      for (uint32_t o = block; o < block + BLOCK; ++o) {
        if (w[o] != ref[o]) write_back(o);
      }
    }
  }
  return changed;
}

void VideoMemory::reload() {
  uint8_t* w = window_.get();
  switch (view_.layout) {
    case Layout::Chain4:
      for (uint32_t o = 0; o < WINDOW_SIZE; o += 4) {
        w[o] = planes_[0][o];
        w[o + 1] = planes_[1][o];
        w[o + 2] = planes_[2][o];
        w[o + 3] = planes_[3][o];
      }
      break;
    case Layout::Planar:
      std::memcpy(w, planes_[view_.plane].get(), WINDOW_SIZE);
      break;
    case Layout::Linear: {
      uint32_t avail = view_.base < linear_size_ ? linear_size_ - view_.base : 0;
      uint32_t n = avail < WINDOW_SIZE ? avail : WINDOW_SIZE;
      if (n > 0) std::memcpy(w, linear_.data() + view_.base, n);
      std::memset(w + n, 0xFF, WINDOW_SIZE - n);
      if (linear_whole()) return;  // memory itself is the copy the window is compared with
      break;
    }
  }
  std::memcpy(shadow_.get(), w, WINDOW_SIZE);
}

bool VideoMemory::set_view(const View& next) {
  // The same view again (a bank set before every row, say): the window still shows the same
  // bytes under the same mask, so what the program wrote there can wait for the next flush.
  if (next == view_) return false;
  bool changed = flush();
  const View before = view_;
  view_ = next;
  // Only the map mask differs: the window still shows the same bytes, no load needed.
  View same = before;
  same.map_mask = next.map_mask;
  if (!(same == next)) reload();
  return changed;
}

void VideoMemory::clear_planes() {
  for (auto& p : planes_) std::memset(p.get(), 0, PLANE_SIZE);
  reload();
}

void VideoMemory::clear_linear() {
  // A fresh block rather than zeroing the old one: its untouched megabytes stay untouched.
  linear_ = ZeroedBlock(linear_size_);
  reload();
}

}  // namespace vistrel::platform
