#pragma once
// The video BIOS (INT 10h): set mode 00h (text modes 00h-03h and 07h, 320x200x256 mode 13h), get
// mode 0Fh, and the VESA BIOS Extension 1.2: controller information 4F00h, mode information
// 4F01h, set mode 4F02h, get mode 4F03h, window control 4F05h and the same window function
// called directly through WinFuncPtr. Its ROM at C000h holds the strings and the mode list the
// information blocks point to.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/clock.h"
#include "host/options.h"
#include "platform/pc.h"
#include "platform/vga_card.h"

namespace vistrel::platform {

struct VesaMode {
  uint16_t number = 0;
  uint16_t width = 0, height = 0;  // pixels, or characters for a text mode
  uint8_t bits_per_pixel = 8;
  uint8_t memory_model = 4;  // 0 text, 4 packed pixel, 6 direct colour
  uint16_t attributes = 0;
  uint16_t bytes_per_line = 0;
};

class VideoBios {
 public:
  static constexpr uint16_t ROM_SEGMENT = 0xC000;
  static constexpr uint32_t ROM_SIZE = 0x800;
  static constexpr uint16_t WINDOW_FUNCTION_OFFSET = 0x0040;
  static constexpr uint16_t OEM_STRING_OFFSET = 0x0080;
  static constexpr uint16_t MODE_LIST_OFFSET = 0x0100;
  static constexpr FarPtr WINDOW_FUNCTION = make_far(ROM_SEGMENT, WINDOW_FUNCTION_OFFSET);

  // The VESA modes offered: the 256-colour modes of `options` in their order, among a few
  // direct-colour and text modes that a 256-colour program has to pass over.
  static std::vector<VesaMode> ModeList(const host::Options& options);
  // Linear video memory large enough for every mode offered, at least 4 MiB.
  static uint32_t MemoryNeeded(const std::vector<VesaMode>& modes);

  // Maps the ROM and installs INT 10h and the window function on `pc`. `leaving_mode` runs
  // before every mode set that will succeed, while the card still holds the old mode;
  // `mode_set` runs after it.
  VideoBios(Pc& pc, VgaCard& card, const host::Options& options, host::Clock& clock,
            std::vector<VesaMode> modes, std::function<void()> leaving_mode,
            std::function<void()> mode_set);
  ~VideoBios();
  VideoBios(const VideoBios&) = delete;
  VideoBios& operator=(const VideoBios&) = delete;

  void int10(Regs& r);
  void window_function(Regs& r);
  void set_vga_mode(uint8_t mode, bool clear);
  bool set_vesa_mode(uint16_t number, bool clear);

  const std::vector<VesaMode>& modes() const { return modes_; }
  uint32_t granularity_bytes() const { return granularity_kib_ * 1024; }
  // The card becomes one of another bank granularity (64, 16, 4 or 1 KiB) from the next mode
  // set on, so that one machine can stand for each of the cards.
  void set_granularity_kib(uint32_t kib) { granularity_kib_ = kib; }

 private:
  const VesaMode* find(uint16_t number) const;
  void controller_info(Regs& r);
  void mode_info(Regs& r);
  void window_control(Regs& r);
  void load_default_palette();
  void finish_mode_set(bool clear);
  uint8_t* buffer_of(const Regs& r) const;

  Pc& pc_;
  VgaCard& card_;
  host::Clock& clock_;
  bool vesa_;
  uint32_t granularity_kib_;
  std::vector<VesaMode> modes_;
  std::function<void()> leaving_mode_;
  std::function<void()> mode_set_;
  std::unique_ptr<uint8_t[]> rom_;
};

}  // namespace vistrel::platform
