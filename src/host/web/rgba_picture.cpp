#include "host/web/rgba_picture.h"

#include <bit>
#include <cstring>

#include "host/row_uses_registers.h"

namespace vistrel::host::web {

namespace {

// A word's low byte is its first in memory (WebAssembly is little-endian, and so are the
// machines the tests run on): a colour's word is the canvas's four bytes of it.
static_assert(std::endian::native == std::endian::little);
uint32_t OpaqueColour(const uint8_t* rgb) {
  return uint32_t(rgb[0]) | (uint32_t(rgb[1]) << 8) | (uint32_t(rgb[2]) << 16) | 0xFF000000u;
}

bool CarriesRegisters(const Picture& picture) {
  return picture.palette.size() == 256 * 3 &&
         picture.indices.size() == size_t(picture.width) * picture.height;
}

// A row's registers over those the picture before had there; true when any differed. One pass
// does both, eight at a load: a row that changed is taken anyway, and the page's memcmp goes
// byte by byte.
bool TakeRow(const uint8_t* row, size_t count, uint8_t* last) {
  uint64_t differ = 0;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t now, before;
    std::memcpy(&now, row + i, 8);
    std::memcpy(&before, last + i, 8);
    differ |= now ^ before;
    std::memcpy(last + i, &now, 8);
  }
  for (; i < count; ++i) {
    differ |= uint64_t(row[i] ^ last[i]);
    last[i] = row[i];
  }
  return differ != 0;
}

// Every pixel of a colour cycle passes here: eight registers at a load and their colours stored
// together take the page's WebAssembly 0.29 ms for a 640x480 picture, against 0.50 ms a
// register at a time.
void ColourRow(const uint8_t* row, size_t count, const std::array<uint32_t, 256>& colours,
               uint8_t* rgba) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, row + i, 8);
    uint32_t out[8];
    for (int k = 0; k < 8; ++k) out[k] = colours[(eight >> (8 * k)) & 0xFF];
    std::memcpy(rgba + 4 * i, out, sizeof out);
  }
  for (; i < count; ++i) std::memcpy(rgba + 4 * i, &colours[row[i]], 4);
}

}  // namespace

void RgbaPicture::TakePalette(const std::vector<uint8_t>& palette, std::array<bool, 256>& changed,
                              int& changes) {
  changes = 0;
  for (int i = 0; i < 256; ++i) {
    const uint32_t colour = OpaqueColour(&palette[3 * i]);
    changed[i] = colour != colours_[i];
    changes += changed[i];
    colours_[i] = colour;
  }
}

RowSpan RgbaPicture::update(const Picture& picture) {
  const size_t width = picture.width, height = picture.height;
  const bool same_size = rgba_.size() == width * height * 4;
  if (!same_size) rgba_.resize(width * height * 4);
  if (!CarriesRegisters(picture)) {
    indexed_ = false;
    if (same_size) return RgbToRgbaChangedRows(picture.rgb.data(), width, height, rgba_.data());
    RgbToRgba(picture.rgb.data(), width * height, rgba_.data());
    return RowSpan{0, height};
  }
  std::array<bool, 256> changed;
  int changes;
  TakePalette(picture.palette, changed, changes);
  const uint8_t* indices = picture.indices.data();
  if (!same_size || !indexed_) {
    // What the RGBA held came from elsewhere: all of it is made again.
    indices_ = picture.indices;
    indexed_ = true;
    for (size_t y = 0; y < height; ++y) {
      ColourRow(indices + y * width, width, colours_, rgba_.data() + y * width * 4);
    }
    return RowSpan{0, height};
  }
  size_t first = height, end = 0;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = indices + y * width;
    // Every pixel has a register: when all of them changed colour, so did every row.
    const bool moved = TakeRow(row, width, indices_.data() + y * width);
    if (!moved && (changes == 0 || (changes < 256 && !RowUsesAny(row, width, changed)))) continue;
    ColourRow(row, width, colours_, rgba_.data() + y * width * 4);
    if (first == height) first = y;
    end = y + 1;
  }
  return first == height ? RowSpan{} : RowSpan{first, end - first};
}

}  // namespace vistrel::host::web
