#pragma once
#include <cstdint>

namespace vistrel::platform {

// A far code or data pointer as the program keeps it: segment in the high word, offset in the low.
using FarPtr = uint32_t;
constexpr FarPtr make_far(uint16_t seg, uint16_t off) {
  return (uint32_t(seg) << 16) | off;
}
constexpr uint16_t far_seg(FarPtr p) {
  return uint16_t(p >> 16);
}
constexpr uint16_t far_off(FarPtr p) {
  return uint16_t(p);
}

// The register file handed to an interrupt or a far call. Calls that take a buffer the program
// owns (VESA information blocks at ES:DI, the XMS move record at DS:SI) pass it in `buffer`.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false;
  bool zero = false;  // the zero flag: INT 16h 01h sets it when no key is waiting
  uint8_t* buffer = nullptr;

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
};

}  // namespace vistrel::platform
