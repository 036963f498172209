#pragma once
// The VGA card as one piece of hardware: its register units, its memory, the mode the BIOS last
// set, and the port decoding of 3C0h-3DFh. The video BIOS programs it; the adapter samples it.
#include <cstdint>

#include "platform/vga_attribute.h"
#include "platform/vga_crtc.h"
#include "platform/vga_dac.h"
#include "platform/vga_graphics.h"
#include "platform/vga_input_status.h"
#include "platform/vga_memory.h"
#include "platform/vga_sequencer.h"

namespace vistrel::platform {

struct VideoModeInfo {
  enum class Kind { Text, Vga256, Vesa };
  Kind kind = Kind::Text;
  uint16_t number = 0x03;  // BIOS mode, or VESA mode number
  uint16_t width = 80, height = 25;
  uint8_t bits_per_pixel = 4;
  uint16_t bytes_per_line = 160;
  bool graphics() const { return kind != Kind::Text; }
};

class VgaCard {
 public:
  explicit VgaCard(uint32_t linear_bytes) : memory(linear_bytes) {}

  uint8_t in(uint16_t port, uint64_t now_ns);
  void out(uint16_t port, uint8_t value);
  // The same as `count` calls of out(port, ...).
  void out_block(uint16_t port, const uint8_t* values, uint32_t count);

  // The window mapping the registers, the mode and the bank position ask for.
  VideoMemory::View wanted_view() const;
  // Brings the window in line with wanted_view().
  void update_view();
  // Writes the window back; marks the picture and memory changed when memory changed.
  void flush();
  // At the start of each vertical retrace.
  void latch_start();

  VgaDac dac;
  VgaSequencer seq;
  VgaGraphics gc;
  VgaCrtc crtc;
  VgaAttribute attr;
  VgaInputStatus status;
  VideoMemory memory;
  VideoModeInfo mode;
  uint32_t bank_base = 0;  // byte offset of the VESA window in linear memory

  // Set whenever something that reaches the picture may have changed since it was last taken.
  bool picture_dirty = true;
  // Set with it whenever that something may be video memory: a picture taken while this stays
  // clear can only differ in its registers and palette.
  bool memory_dirty = true;

 private:
  // Planar reads come from the read map; but a write through a one-plane map mask must be
  // compared against that plane, or a byte equal to what the read plane holds would be lost.
  // So the window shows the plane of whichever register the program set last.
  bool view_follows_mask_ = false;
};

}  // namespace vistrel::platform
