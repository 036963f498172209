#pragma once
// Video memory: the four 64 KiB planes of the VGA modes and the linear memory of the VESA modes,
// seen by the program through one real 64 KiB window at A000h. The program writes the window
// through plain pointers, so the window is kept in step by comparing it with a copy of what was
// last put there: changed bytes are written back to memory (through the map mask, the chain-4
// mapping or the bank position) before the mapping changes or the picture is taken, and the
// window is loaded again under the new mapping.
#include <cstdint>
#include <memory>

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

  uint8_t* window() { return window_.get(); }
  const View& view() const { return view_; }

  // Writes back what the program changed in the window; true when anything changed.
  bool flush();
  // Writes back under the old view, then loads the window under `next` when it shows other
  // bytes. True when the write-back changed anything. The same view again changes nothing.
  bool set_view(const View& next);
  void reload();

  uint8_t* plane(int p) { return planes_[p].get(); }
  const uint8_t* plane(int p) const { return planes_[p].get(); }
  uint8_t* linear() { return linear_.data(); }
  const uint8_t* linear() const { return linear_.data(); }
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
  // What the window held after the last load or write-back (but for a linear view inside
  // memory, which memory itself holds).
  std::unique_ptr<uint8_t[]> shadow_;
  View view_;
};

}  // namespace vistrel::platform
