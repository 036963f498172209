#pragma once
// Video memory: the four 64 KiB planes of the VGA modes and the linear memory of the VESA modes,
// seen by the program through one 64 KiB window at A000h.
//
// Where the window shows 64 KiB of linear memory (a VESA bank inside memory), it is that memory
// itself: the program's writes land there, and a bank move only moves the window, so a movie
// frame spread over several banks is written once instead of into a buffer, back to memory and
// the next bank loaded again. Under AddressSanitizer the rest of linear memory is poisoned while
// the program looks through the window, so running past its end is still caught.
//
// Every other view (the planes through the map mask or chain-4 mapping, a bank that reaches past
// the end of memory) is a real 64 KiB buffer of its own, which the program writes through plain
// pointers: it is kept in step by comparing it with a copy of what was last put there; changed
// bytes are written back to memory before the mapping changes or the picture is taken, and the
// window is loaded again under the new mapping.
#include <cstdint>
#include <memory>

#include "platform/window_guard.h"
#include "platform/zeroed_block.h"

namespace vistrel::platform {

class VideoMemory {
 public:
  static constexpr uint32_t PLANE_SIZE = 0x10000;
  static constexpr uint32_t WINDOW_SIZE = 0x10000;

  enum class Layout {
    Chain4,  // CPU byte A is plane A&3 at offset A&~3 (mode 13h)
    Planar,  // CPU byte A is offset A of every plane in the map mask; reads show `plane`
    Linear,  // CPU byte A is linear memory byte base + A (VESA modes)
  };
  struct View {
    Layout layout = Layout::Chain4;
    uint8_t map_mask = 0x0F;
    uint8_t plane = 0;
    uint32_t base = 0;
    bool operator==(const View&) const = default;
  };

  explicit VideoMemory(uint32_t linear_bytes);
  ~VideoMemory();
  VideoMemory(const VideoMemory&) = delete;
  VideoMemory& operator=(const VideoMemory&) = delete;

  // Where the window's 64 KiB are now; it moves with the bank. The PC reads the address from
  // window_at() at each access, so a mapping made once follows every move.
  uint8_t* window() { return window_at_; }
  uint8_t* const* window_at() const { return &window_at_; }
  const View& view() const { return view_; }

  // Writes back what the program changed in the window; true when anything changed (for a
  // window onto memory itself: since the last flush, or anything at all since it moved).
  bool flush();
  // Writes back under the old view, then loads the window under `next` when it shows other
  // bytes. True when the write-back changed anything, or when the window that leaves was memory
  // itself (which the program may have written). The same view again changes nothing.
  bool set_view(const View& next);
  void reload();

  uint8_t* plane(int p) { return planes_[p].get(); }
  const uint8_t* plane(int p) const { return planes_[p].get(); }
  // All of linear memory, for the card's own reading (the picture) and for tests: the guard
  // comes off until the window next moves.
  uint8_t* linear() {
    guard_.lift();
    return linear_.data();
  }
  const uint8_t* linear() const {
    guard_.lift();
    return linear_.data();
  }
  uint32_t linear_size() const { return linear_size_; }

  // A mode set clears memory; the window follows.
  void clear_planes();
  void clear_linear();

 private:
  // A linear view whose whole window lies in memory.
  bool linear_whole() const;
  void write_back(uint32_t offset);
  uint8_t shown(uint32_t offset) const;

  std::unique_ptr<uint8_t[]> planes_[4];
  ZeroedBlock linear_;  // megabytes, most of them never touched by a given program
  uint32_t linear_size_;
  std::unique_ptr<uint8_t[]> window_;
  // What the window's buffer held after the last load or write-back; for a window onto memory
  // itself, what it showed at the last flush, when `snapshot_valid_`.
  std::unique_ptr<uint8_t[]> shadow_;
  bool snapshot_valid_ = false;
  uint8_t* window_at_;
  mutable WindowGuard guard_;
  View view_;
};

}  // namespace vistrel::platform
