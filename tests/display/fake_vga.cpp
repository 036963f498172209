/*
 * Simulates the VGA hardware, BIOS services, keyboard and EMS frame that the display tests run
 * against. The constructor hooks handlers into a platform PC and installs it; the destructor takes
 * it out again. Hardware accesses advance a tick counter, and the retrace bit and key arrivals are
 * worked out from it, so a polling loop moves time forward by itself. Video memory and EMS pages
 * are held twice, as a full store and as a mapped copy the program touches, so the copy must be
 * written back before another page is loaded or video memory is inspected.
 */
#include "display/fake_vga.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vistrel::test {

namespace {
void Put16(uint8_t* p, int at, uint16_t v) {
  p[at] = uint8_t(v);
  p[at + 1] = uint8_t(v >> 8);
}
}  // namespace

// The mapped regions and handlers point into this object, so it must stay at one address for its
// lifetime.
FakeVga::FakeVga() : vram_(VRAM_BYTES, 0) {
  pc_.map_region(0x400, sizeof bda_, bda_, "bios data");
  pc_.map_region(0xA0000, sizeof window_, window_, "window");
  pc_.map_region(0xC0000, sizeof rom_, rom_, "video rom");
  pc_.map_region(uint32_t(EMS_FRAME_SEGMENT) * 16, sizeof ems_frame_, ems_frame_, "ems frame");
  pc_.add_access_hook([this] { ++ticks; });

  pc_.map_ports(
      0x3C7, 0x3C9,
      [this](uint16_t port) -> uint8_t {
        if (port != 0x3C9) return 0xFF;
        return dac[dac_read_pos_++ % 768];
      },
      [this](uint16_t port, uint8_t value) {
        if (port == 0x3C7) {
          ++dac_read_starts;
          dac_read_pos_ = value * 3;
        } else if (port == 0x3C8) {
          ++dac_index_writes;
          dac_index_tick = ticks;
          dac_write_pos_ = value * 3;
          burst_length_ = 0;
          current_palette_.clear();
        } else {
          ++burst_length_;
          current_palette_.push_back(value);
          if (current_palette_.size() == 768) {
            palettes_written.push_back(current_palette_);
            current_palette_.clear();
          }
          // The record already has the byte but the DAC does not. The write position stays put
          // too, so the 701st byte lands where the 700th belonged.
          if (lossy_dac && burst_length_ == 700) return;  // the byte never arrives
          dac[dac_write_pos_++ % 768] = value;
        }
      });
  pc_.map_ports(
      0x3DA, 0x3DA,
      [this](uint16_t) -> uint8_t {
        ++status_reads;
        return in_retrace() ? 0x08 : 0x00;
      },
      nullptr);

  pc_.set_interrupt(0x10, [this](platform::Regs& r) { video_bios(r); });
  pc_.set_interrupt(0x16, [this](platform::Regs& r) {
    // Only the front key is tested, so type_key calls must be made in order of time.
    const bool due = !keys_.empty() && keys_.front().at <= ticks;
    if (r.ah() == 0x01) {
      r.ax = due ? keys_.front().code : 0;
    } else if (r.ah() == 0x00) {
      if (keys_.empty()) {
        r.ax = 0;
        return;
      }
      // A blocking read jumps ahead to the key's arrival; max keeps the clock from running
      // backwards for a key already due.
      ticks = std::max(ticks, keys_.front().at);
      r.ax = keys_.front().code;
      keys_.pop_front();
    }
  });
  pc_.set_interrupt(0x33, [](platform::Regs& r) {
    if (r.ax == 0x0005) r.bx = 0;
    if (r.ax == 0x0000) r.ax = 0;  // no mouse driver
  });
  pc_.set_interrupt(0x67, [this](platform::Regs& r) {
    if (r.ah() == 0x44) {
      ++ems_map_calls;
      map_ems(r.al(), r.bx);
      r.set_ah(0);
    }
  });
  pc_.set_far_entry(WINDOW_FUNCTION, [this](platform::Regs& r) {
    window_calls.push_back({0, r.bx, r.dx});
    // DX counts granularity units. Calls with BH other than 0 are recorded but move nothing.
    if (r.bh() == 0) move_window(r.dx);
  });
  platform::install(&pc_);
}

FakeVga::~FakeVga() {
  platform::install(nullptr);
}

bool FakeVga::in_retrace() const {
  switch (retrace) {
    case Retrace::StuckClear:
      return false;
    case Retrace::StuckSet:
      return true;
    case Retrace::Normal:
      break;
  }
  return ticks % PERIOD >= PERIOD - BLANK;
}

uint8_t* FakeVga::vram() {
  std::memcpy(vram_.data() + window_base_, window_, sizeof window_);
  return vram_.data();
}

void FakeVga::fill_vram(uint8_t value) {
  std::fill(vram_.begin(), vram_.end(), value);
  std::memset(window_, value, sizeof window_);
}

void FakeVga::poke(uint32_t offset, uint8_t value) {
  // Both copies change, or the next write-back would replace the new byte with the old one from
  // the window.
  vram_[offset] = value;
  if (offset >= window_base_ && offset - window_base_ < sizeof window_)
    window_[offset - window_base_] = value;
}

uint8_t* FakeVga::map_dos_block(uint32_t bytes) {
  dos_block_.assign(bytes, 0);
  pc_.map_region(uint32_t(DOS_BLOCK_SEGMENT) * 16, bytes, dos_block_.data(), "dos block");
  return dos_block_.data();
}

const FakeMode* FakeVga::find_mode(uint16_t number) const {
  for (const FakeMode& m : vesa_modes)
    if (m.number == number) return &m;
  return nullptr;
}

void FakeVga::move_window(uint16_t page) {
  // Saves the outgoing bank while window_base_ still names it. With 4 KiB granularity, page 3 then
  // becomes byte 12288.
  std::memcpy(vram_.data() + window_base_, window_, sizeof window_);
  window_base_ = uint32_t(page) * window_granularity_ * 1024;
  if (window_base_ > VRAM_BYTES - sizeof window_)
    throw std::out_of_range("window past video memory");
  std::memcpy(window_, vram_.data() + window_base_, sizeof window_);
}

void FakeVga::map_ems(uint8_t physical, int logical) {
  uint8_t* slot = ems_frame_ + physical * 16384;
  const int old = ems_mapped_[physical];
  // A slot that was never mapped (-1), or whose page is past the store, has nowhere to be saved
  // and its contents are dropped.
  if (old >= 0 && size_t(old + 1) * 16384 <= ems_store.size())
    std::memcpy(ems_store.data() + size_t(old) * 16384, slot, 16384);
  if (size_t(logical + 1) * 16384 <= ems_store.size())
    std::memcpy(slot, ems_store.data() + size_t(logical) * 16384, 16384);
  else
    std::memset(slot, 0, 16384);
  ems_mapped_[physical] = logical;
}

void FakeVga::video_bios(platform::Regs& r) {
  bios_calls.push_back({r.ax, r.bx, r.cx});
  auto clear = [this](uint16_t granularity) {
    std::fill(vram_.begin(), vram_.end(), 0);
    std::memset(window_, 0, sizeof window_);
    window_base_ = 0;
    window_granularity_ = granularity;
  };
  if (r.ah() == 0x00) {
    bios_mode = r.al();
    clear(64);
  } else if (r.ah() == 0x0F) {
    r.ax = uint16_t(0x5000 | bios_mode);
  } else if (r.ax == 0x4F00) {
    // AX keeps 4F00h, so the caller does not get the 004Fh that reports VESA support.
    if (!vesa) return;
    std::memset(r.buffer, 0, 256);
    std::memcpy(r.buffer, "VESA", 4);
    Put16(r.buffer, 4, 0x0200);
    Put16(r.buffer, 14, 0x0000);  // the mode list at C000h:0000h
    Put16(r.buffer, 16, 0xC000);
    size_t at = 0;
    for (const FakeMode& m : vesa_modes) {
      // Keeps two bytes for the end mark: the 256 bytes hold at most 127 modes, the last at offset
      // 252 and FFFFh at 254.
      if (at + 4 > sizeof rom_) break;
      Put16(rom_, int(at), m.number);
      at += 2;
    }
    Put16(rom_, int(at), 0xFFFF);
    r.ax = 0x004F;
  } else if (r.ax == 0x4F01) {
    const FakeMode* m = find_mode(r.cx);
    if (m == nullptr) {
      r.ax = 0x014F;
      return;
    }
    uint8_t* b = r.buffer;
    std::memset(b, 0, 256);
    Put16(b, 0, m->attributes);
    b[2] = m->win_a_attributes;
    b[3] = m->win_b_attributes;
    Put16(b, 4, m->granularity_kib);
    Put16(b, 6, 64);
    Put16(b, 8, 0xA000);
    Put16(b, 10, m->win_b_attributes ? 0xA000 : 0);
    Put16(b, 12, platform::far_off(WINDOW_FUNCTION));
    Put16(b, 14, platform::far_seg(WINDOW_FUNCTION));
    Put16(b, 16, m->bytes_per_line ? m->bytes_per_line : m->width);
    Put16(b, 18, m->width);
    Put16(b, 20, m->height);
    b[25] = m->bpp;
    b[27] = m->memory_model;
    r.ax = 0x004F;
  } else if (r.ax == 0x4F02) {
    const FakeMode* m = find_mode(r.bx);
    // A number missing from the list still succeeds, with 64 KiB granularity and cleared memory.
    clear(m ? m->granularity_kib : 64);
    r.ax = 0x004F;
  }
}

}  // namespace vistrel::test
