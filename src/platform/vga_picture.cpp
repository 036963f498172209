#include "platform/vga_picture.h"

#include <algorithm>
#include <cstring>

namespace vistrel::platform {

namespace {

uint8_t Widen5(uint32_t c) {
  return uint8_t((c << 3) | (c >> 2));
}
uint8_t Widen6(uint32_t c) {
  return uint8_t((c << 2) | (c >> 4));
}

// Colours as four bytes (red, green, blue, spare) so that a pixel is stored with one move; the
// pixel loops step by three bytes and store the last pixel of a row on its own.
struct Packed {
  uint32_t colour[256];
};

Packed Pack(const uint8_t (*rgb)[3]) {
  Packed p;
  for (int i = 0; i < 256; ++i) {
    const uint8_t quad[4] = {rgb[i][0], rgb[i][1], rgb[i][2], 0};
    std::memcpy(&p.colour[i], quad, 4);
  }
  return p;
}

inline uint8_t* Put(uint8_t* dst, const Packed& packed, uint8_t index) {
  std::memcpy(dst, &packed.colour[index], 4);
  return dst + 3;
}

inline uint8_t* PutLast(uint8_t* dst, const Packed& packed, uint8_t index) {
  std::memcpy(dst, &packed.colour[index], 3);
  return dst + 3;
}

uint8_t* EightBitRow(const uint8_t* src, const Packed& packed, uint32_t width, uint8_t* dst) {
  if (width == 0) return dst;
  for (uint32_t x = 0; x + 1 < width; ++x) dst = Put(dst, packed, src[x]);
  return PutLast(dst, packed, src[width - 1]);
}

// 256-colour modes through the planes, addressed the way the CRT controller scans them: each
// scan address fetches four pixels, one from each plane.
// With `kIndices`, `indices` gets each pixel's register too, in the same walk over the planes
// (the page's log takes them for every picture of a show).
template <bool kIndices>
void PlanarPicture(const VgaCard& card, const Packed& packed, host::Picture& out,
                   uint8_t* indices) {
  const int shift = card.crtc.address_shift();
  const uint32_t units = card.crtc.row_units();
  const uint32_t start = card.crtc.latched_start();
  uint8_t* dst = out.rgb.data();
  const uint8_t* planes[4] = {card.memory.plane(0), card.memory.plane(1), card.memory.plane(2),
                              card.memory.plane(3)};
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint32_t row = start + y * units;
    auto index = [&](uint32_t x) { return planes[x & 3][((row + x / 4) << shift) & 0xFFFF]; };
    if (out.width == 0) continue;
    for (uint32_t x = 0; x + 1 < out.width; ++x) {
      const uint8_t v = index(x);
      if constexpr (kIndices) *indices++ = v;
      dst = Put(dst, packed, v);
    }
    const uint8_t v = index(out.width - 1u);
    if constexpr (kIndices) *indices++ = v;
    dst = PutLast(dst, packed, v);
  }
}

// `indices`, when not null, gets each pixel's register in the 8-bit modes; false when a pixel
// has none (the direct-colour modes, rows past video memory).
bool LinearPicture(const VgaCard& card, const Packed& packed, host::Picture& out,
                   uint8_t* indices) {
  const uint8_t* mem = card.memory.linear();
  const uint32_t size = card.memory.linear_size();
  const uint32_t bpl = card.mode.bytes_per_line;
  const uint32_t bytes = (card.mode.bits_per_pixel + 7) / 8;
  uint8_t* dst = out.rgb.data();
  bool indexed = card.mode.bits_per_pixel == 8;
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint32_t row = y * bpl;
    if (row + out.width * bytes > size) {
      std::memset(dst, 0, size_t(out.width) * 3);
      dst += size_t(out.width) * 3;
      indexed = false;
      continue;
    }
    const uint8_t* src = mem + row;
    switch (card.mode.bits_per_pixel) {
      case 8:
        dst = EightBitRow(src, packed, out.width, dst);
        if (indices) std::memcpy(indices + size_t(y) * out.width, src, out.width);
        break;
      case 15:
      case 16:
        for (uint32_t x = 0; x < out.width; ++x) {
          const uint32_t v = uint32_t(src[2 * x]) | (uint32_t(src[2 * x + 1]) << 8);
          if (card.mode.bits_per_pixel == 15) {
            *dst++ = Widen5((v >> 10) & 31);
            *dst++ = Widen5((v >> 5) & 31);
          } else {
            *dst++ = Widen5(v >> 11);
            *dst++ = Widen6((v >> 5) & 63);
          }
          *dst++ = Widen5(v & 31);
        }
        break;
      default:  // 24: blue, green, red in memory order
        for (uint32_t x = 0; x < out.width; ++x) {
          *dst++ = src[3 * x + 2];
          *dst++ = src[3 * x + 1];
          *dst++ = src[3 * x];
        }
        break;
    }
  }
  return indexed;
}

// With `with_indices`, the registers and palette go with the picture where every pixel has a
// register; they are left empty otherwise.
void DrawPicture(const VgaCard& card, const uint8_t (*rgb)[3], host::Picture& out,
                 bool with_indices) {
  out.width = card.mode.width;
  out.height = card.mode.height;
  const size_t pixels = size_t(out.width) * out.height;
  out.rgb.resize(pixels * 3);
  out.indices.resize(with_indices ? pixels : 0);
  uint8_t* indices = with_indices ? out.indices.data() : nullptr;
  const Packed packed = Pack(rgb);
  bool indexed = true;
  if (card.mode.kind == VideoModeInfo::Kind::Vesa) {
    indexed = LinearPicture(card, packed, out, indices);
  } else if (indices) {
    PlanarPicture<true>(card, packed, out, indices);
  } else {
    PlanarPicture<false>(card, packed, out, nullptr);
  }
  if (with_indices && indexed) {
    out.palette.assign(&rgb[0][0], &rgb[0][0] + 256 * 3);
  } else {
    out.indices.clear();
    out.palette.clear();
  }
}

}  // namespace

bool TakeVisiblePicture(const VgaCard& card, host::Picture& out, bool with_indices) {
  if (!card.mode.graphics()) return false;
  if (card.attr.blanked()) {
    out.width = card.mode.width;
    out.height = card.mode.height;
    out.rgb.assign(size_t(out.width) * out.height * 3, uint8_t(0));
    out.indices.clear();
    out.palette.clear();
    return true;
  }
  uint8_t rgb[256][3];
  card.dac.rgb_table(rgb);
  DrawPicture(card, rgb, out, with_indices);
  return true;
}

bool TakeVisibleIndices(const VgaCard& card, host::Picture& out) {
  if (!card.mode.graphics()) return false;
  uint8_t identity[256][3] = {};
  for (int i = 0; i < 256; ++i) identity[i][0] = uint8_t(i);
  DrawPicture(card, identity, out, false);
  return true;
}

}  // namespace vistrel::platform
