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
      shadow_(Zeroed(WINDOW_SIZE)),
      window_at_(window_.get()) {
  for (auto& p : planes_) p = Zeroed(PLANE_SIZE);
}

VideoMemory::~VideoMemory() {
  guard_.lift();  // the block's memory goes back to the system as it came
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
  if (linear_whole()) {
    // The program wrote memory itself, so there is nothing to write back: what changed shows
    // against a copy of the window as the last flush saw it. Since a move the window may show
    // anything new.
    uint8_t* snapshot = shadow_.get();
    if (snapshot_valid_ && std::memcmp(snapshot, window_at_, WINDOW_SIZE) == 0) return false;
    std::memcpy(snapshot, window_at_, WINDOW_SIZE);
    snapshot_valid_ = true;
    return true;
  }
  // The window is compared a piece at a time, and a changed piece a block at a time: most
  // mapping changes find nothing or one short stretch written since the last. A changed byte
  // is written back through the mapping.
  constexpr uint32_t PIECE = 0x1000;
  constexpr uint32_t BLOCK = 64;
  const uint8_t* w = window_.get();
  const uint8_t* ref = shadow_.get();
  bool changed = false;
  for (uint32_t piece = 0; piece < WINDOW_SIZE; piece += PIECE) {
    if (std::memcmp(w + piece, ref + piece, PIECE) == 0) continue;
    changed = true;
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
  if (linear_whole()) {
    // The window is memory itself at the bank's position; the rest of memory is out of reach.
    window_at_ = linear_.data() + view_.base;
    guard_.show(linear_.data(), linear_size_, view_.base, WINDOW_SIZE);
    snapshot_valid_ = false;
    return;
  }
  guard_.lift();
  window_at_ = window_.get();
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
      break;
    }
  }
  std::memcpy(shadow_.get(), w, WINDOW_SIZE);
}

bool VideoMemory::set_view(const View& next) {
  // The same view again (a bank set before every row, say): the window still shows the same
  // bytes under the same mask, so what the program wrote there can wait for the next flush.
  if (next == view_) return false;
  // A window onto memory itself has nothing to write back, and the card cannot tell what the
  // program wrote there without a copy of every bank it showed: it may have changed anything.
  const bool was_memory = linear_whole();
  const bool changed = was_memory || flush();
  const View before = view_;
  view_ = next;
  // Only the map mask differs: the window still shows the same bytes, no load needed.
  View same = before;
  same.map_mask = next.map_mask;
  if (was_memory || !(same == next)) reload();
  return changed;
}

void VideoMemory::clear_planes() {
  for (auto& p : planes_) std::memset(p.get(), 0, PLANE_SIZE);
  reload();
}

void VideoMemory::clear_linear() {
  // A fresh block rather than zeroing the old one: its untouched megabytes stay untouched.
  guard_.lift();
  linear_ = ZeroedBlock(linear_size_);
  reload();
}

}  // namespace vistrel::platform
