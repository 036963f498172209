#pragma once
// A small stand-in PC for the display tests: a DAC, an input status register whose retrace bit
// follows a tick count (one tick per hardware access), the video BIOS with a configurable VESA
// mode list, a banked 64 KiB window over 4 MiB of video memory, the BIOS data area, a keyboard
// queue and an EMS page frame. It records what the program did so that tests can check calls.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/pc.h"

namespace vistrel::test {

struct FakeMode {
  uint16_t number;  // VESA mode number (without the program's flag bit)
  uint16_t width, height;
  uint8_t bpp = 8;
  uint16_t attributes = 0x1B;  // supported, extended info, colour, graphics
  uint8_t memory_model = 4;    // packed pixel
  uint16_t granularity_kib = 64;
  uint8_t win_a_attributes = 7;  // exists, readable, writable
  uint8_t win_b_attributes = 0;
  uint16_t bytes_per_line = 0;  // 0: the width
};

struct BiosCall {
  uint16_t ax, bx, cx;
};

class FakeVga {
 public:
  static constexpr uint64_t PERIOD = 1000;  // ticks per displayed field
  static constexpr uint64_t BLANK = 60;     // ticks of vertical retrace at the end of each field
  static constexpr uint32_t VRAM_BYTES = 4u << 20;
  static constexpr platform::FarPtr WINDOW_FUNCTION = platform::make_far(0xC000, 0x0100);

  FakeVga();
  ~FakeVga();

  // Adapter set-up.
  std::vector<FakeMode> vesa_modes;
  bool vesa = true;
  enum class Retrace { Normal, StuckClear, StuckSet } retrace = Retrace::Normal;
  bool lossy_dac = false;  // drops a byte of every long burst
  uint8_t bios_mode = 3;
  uint8_t& equipment() { return bda_[0x10]; }

  // Observations.
  uint64_t ticks = 0;
  uint64_t status_reads = 0;
  uint32_t dac_index_writes = 0;  // writes to 3C8h
  uint64_t dac_index_tick = 0;    // tick of the last of them
  uint32_t dac_read_starts = 0;   // writes to 3C7h
  std::vector<BiosCall> bios_calls;
  std::vector<BiosCall> window_calls;  // BX, DX of every window function call (ax unused)
  uint8_t dac[768] = {};
  uint64_t field() const { return ticks / PERIOD; }
  bool in_retrace() const;

  // Video memory as a CRT would scan it (the window written back first).
  uint8_t* vram();
  uint8_t pixel(uint32_t offset) { return vram()[offset]; }
  void fill_vram(uint8_t value);  // the window shows the new contents too
  void poke(uint32_t offset, uint8_t value);

  // A block of conventional memory at 1000h:0000h of exactly `bytes` bytes.
  static constexpr uint16_t DOS_BLOCK_SEGMENT = 0x1000;
  uint8_t* map_dos_block(uint32_t bytes);

  // Keyboard: a key code that enters the BIOS buffer when `ticks` reaches `at`.
  void type_key(uint64_t at, uint16_t code) { keys_.push_back({at, code}); }

  // EMS: one handle (1) whose pages are `ems_store`, mapped into the frame at E000h.
  static constexpr uint16_t EMS_FRAME_SEGMENT = 0xE000;
  std::vector<uint8_t> ems_store;
  uint32_t ems_map_calls = 0;

  // Every DAC write after index 0, as palettes (one per 768 bytes written).
  std::vector<std::vector<uint8_t>> palettes_written;

 private:
  platform::Pc pc_;
  uint8_t bda_[256] = {};
  uint8_t window_[65536] = {};
  uint8_t rom_[256] = {};
  uint8_t ems_frame_[65536] = {};
  std::vector<uint8_t> vram_;
  std::vector<uint8_t> dos_block_;
  uint32_t window_base_ = 0;
  uint16_t window_granularity_ = 64;
  int dac_write_pos_ = 0;
  int dac_read_pos_ = 0;
  int burst_length_ = 0;
  std::vector<uint8_t> current_palette_;
  struct Key {
    uint64_t at;
    uint16_t code;
  };
  std::deque<Key> keys_;
  int ems_mapped_[4] = {-1, -1, -1, -1};

  const FakeMode* find_mode(uint16_t number) const;
  void video_bios(platform::Regs& r);
  void move_window(uint16_t page);
  void map_ems(uint8_t physical, int logical);
};

}  // namespace vistrel::test
