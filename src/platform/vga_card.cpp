/*
 * Turns port accesses into calls on the card's register units and records which of them may alter
 * the picture. A write that affects the memory mapping also goes through update_view(), which
 * builds a view from the registers, mode and bank position and hands it to the memory. The dirty
 * flags are only raised here, and memory_dirty never without picture_dirty.
 */
#include "platform/vga_card.h"

#include <bit>

namespace vistrel::platform {

VideoMemory::View VgaCard::wanted_view() const {
  VideoMemory::View v;
  v.map_mask = seq.map_mask();
  if (mode.kind == VideoModeInfo::Kind::Vesa) {
    v.layout = VideoMemory::Layout::Linear;
    // Replaces the sequencer's map mask, which has no say in a VESA mode.
    v.map_mask = 0x0F;
    v.base = bank_base;
  } else if (seq.chain4()) {
    v.layout = VideoMemory::Layout::Chain4;
  } else {
    v.layout = VideoMemory::Layout::Planar;
    const uint8_t mask = seq.map_mask();
    // A mask of 04h has one bit set, so plane 2 is shown; 0Fh names four planes and falls back to
    // the read map.
    v.plane = (view_follows_mask_ && std::popcount(mask) == 1) ? uint8_t(std::countr_zero(mask))
                                                               : gc.read_map();
  }
  return v;
}

void VgaCard::update_view() {
  if (memory.set_view(wanted_view())) picture_dirty = memory_dirty = true;
}

void VgaCard::flush() {
  if (memory.flush()) picture_dirty = memory_dirty = true;
}

void VgaCard::latch_start() {
  // Writes to the start registers raise no flag, so a page flip marks the picture here.
  if (crtc.latch_start()) picture_dirty = true;
}

uint8_t VgaCard::in(uint16_t port, uint64_t now_ns) {
  switch (port) {
    case 0x3C0:
      return attr.read_index();
    case 0x3C1:
      return attr.read_data();
    case 0x3C4:
      return seq.index();
    case 0x3C5:
      return seq.read_data();
    case 0x3C6:
      return dac.pel_mask();
    case 0x3C7:
      return dac.state();
    case 0x3C8:
      return dac.write_index();
    case 0x3C9:
      return dac.read_data();
    case 0x3CE:
      return gc.index();
    case 0x3CF:
      return gc.read_data();
    case 0x3D4:
      return crtc.index();
    case 0x3D5:
      return crtc.read_data();
    case 0x3DA:
      attr.reset_flip_flop();
      return status.read(now_ns);
    default:
      return 0xFF;
  }
}

void VgaCard::out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C0: {
      const bool was_blanked = attr.blanked();
      attr.write(value);
      if (attr.blanked() != was_blanked) picture_dirty = true;
      break;
    }
    case 0x3C4:
      seq.set_index(value);
      break;
    case 0x3C5:
      seq.write_data(value);
      // Must be set before update_view(), because wanted_view() reads it to choose the plane.
      if (seq.index() == VgaSequencer::MAP_MASK) view_follows_mask_ = true;
      if (seq.index() == VgaSequencer::MAP_MASK || seq.index() == VgaSequencer::MEMORY_MODE)
        update_view();
      break;
    case 0x3C6:
      dac.set_pel_mask(value);
      picture_dirty = true;
      break;
    case 0x3C7:
      dac.set_read_index(value);
      break;
    case 0x3C8:
      dac.set_write_index(value);
      break;
    case 0x3C9:
      dac.write_data(value);
      // Palette changes leave memory_dirty alone, since no video memory changes.
      picture_dirty = true;
      break;
    case 0x3CE:
      gc.set_index(value);
      break;
    case 0x3CF:
      gc.write_data(value);
      if (gc.index() == VgaGraphics::READ_MAP) {
        // The read map takes over: after map mask 02h, selecting read map 3 shows plane 3, not 1.
        view_follows_mask_ = false;
        update_view();
      }
      break;
    case 0x3D4:
      crtc.set_index(value);
      break;
    case 0x3D5:
      crtc.write_data(value);
      // The start address shows only from the next retrace; the addressing mode at once.
      if (crtc.index() != VgaCrtc::START_HIGH && crtc.index() != VgaCrtc::START_LOW)
        picture_dirty = true;
      break;
    default:
      break;
  }
}

void VgaCard::out_block(uint16_t port, const uint8_t* values, uint32_t count) {
  // A palette: the DAC's data port takes the whole run at once.
  if (port == 0x3C9) {
    dac.write_block(values, count);
    if (count != 0) picture_dirty = true;
    return;
  }
  // Order matters here, as each write may remap the window or toggle the attribute port between
  // index and data.
  for (uint32_t i = 0; i < count; ++i) out(port, values[i]);
}

}  // namespace vistrel::platform
