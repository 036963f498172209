#include "host/picture_crc.h"

#include <cstring>

#include "host/crc32.h"

namespace vistrel::host {

namespace {
// The register after one zero byte, bit by bit: only made when the row length changes.
uint32_t OverZeroByte(uint32_t c) {
  for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  return c;
}
}  // namespace

// Moving a register over zero bytes is linear in its bits: the 32 single bits moved over a
// row give every register's move, and tables of bytes of them make it four look-ups.
void PictureCrc::SetRowBytes(size_t row_bytes) {
  std::array<uint32_t, 32> bit{};
  for (int b = 0; b < 32; ++b) {
    uint32_t c = 1u << b;
    for (size_t i = 0; i < row_bytes; ++i) c = OverZeroByte(c);
    bit[b] = c;
  }
  for (int k = 0; k < 4; ++k) {
    for (uint32_t v = 0; v < 256; ++v) {
      uint32_t c = 0;
      for (int b = 0; b < 8; ++b) {
        if (v & (1u << b)) c ^= bit[8 * k + b];
      }
      over_row_[k][v] = c;
    }
  }
  row_bytes_ = row_bytes;
}

uint32_t PictureCrc::operator()(const Picture& picture) {
  if (IndexedCrc::Takes(picture)) return indexed_(picture);
  const size_t row_bytes = size_t(picture.width) * 3;
  const size_t height = picture.height;
  if (row_bytes == 0 || height == 0 || picture.rgb.size() != row_bytes * height) {
    return Crc32(picture.rgb.data(), picture.rgb.size());
  }
  if (row_bytes != row_bytes_) SetRowBytes(row_bytes);
  const bool same_size = last_.width == picture.width && last_.height == picture.height &&
                         last_.rgb.size() == picture.rgb.size();
  if (!same_size) {
    last_ = picture;
    rows_.assign(height, 0);
  }
  const uint8_t* now = picture.rgb.data();
  uint8_t* before = last_.rgb.data();
  for (size_t y = 0; y < height; ++y, now += row_bytes, before += row_bytes) {
    if (same_size && std::memcmp(now, before, row_bytes) == 0) continue;
    if (same_size) std::memcpy(before, now, row_bytes);
    // Crc32 inverts the register it starts from and the one it ends with.
    rows_[y] = ~Crc32(now, row_bytes, 0xFFFFFFFFu);
  }
  // The whole picture's register: each row moves the one before over its length, then adds its
  // own bytes' (the register of a message is linear in where it starts).
  uint32_t c = 0xFFFFFFFFu;
  for (size_t y = 0; y < height; ++y) {
    c = over_row_[0][c & 0xFF] ^ over_row_[1][(c >> 8) & 0xFF] ^ over_row_[2][(c >> 16) & 0xFF] ^
        over_row_[3][c >> 24] ^ rows_[y];
  }
  return ~c;
}

}  // namespace vistrel::host
