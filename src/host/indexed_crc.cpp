#include "host/indexed_crc.h"

#include "host/crc32.h"

namespace vistrel::host {

bool IndexedCrc::Takes(const Picture& picture) {
  const size_t pixels = size_t(picture.width) * picture.height;
  return picture.palette.size() == 256 * 3 && picture.indices.size() == pixels &&
         picture.rgb.size() == pixels * 3;
}

// The register after a message is linear in its bytes: a pixel's share is its red followed by
// 2 + 3k zero bytes, its green by 1 + 3k, its blue by 3k.
void IndexedCrc::SetPalette(const std::vector<uint8_t>& palette) {
  palette_ = palette;
  for (int k = 0; k < PIXELS; ++k) {
    const Crc32Table& red = Crc32ZeroTable(3 * k + 2);
    const Crc32Table& green = Crc32ZeroTable(3 * k + 1);
    const Crc32Table& blue = Crc32ZeroTable(3 * k);
    for (int v = 0; v < 256; ++v) {
      pixels_[k][v] = red[palette[3 * v]] ^ green[palette[3 * v + 1]] ^ blue[palette[3 * v + 2]];
    }
  }
}

uint32_t IndexedCrc::operator()(const Picture& picture) {
  if (picture.palette != palette_) SetPalette(picture.palette);
  // The register moved on over sixteen pixels of zero bytes: 48, a look-up for each of its
  // four bytes (the first, lowest, followed by 47).
  static_assert(CRC32_ZERO_TABLES >= 3 * PIXELS);
  const Crc32Table& over0 = Crc32ZeroTable(3 * PIXELS - 1);
  const Crc32Table& over1 = Crc32ZeroTable(3 * PIXELS - 2);
  const Crc32Table& over2 = Crc32ZeroTable(3 * PIXELS - 3);
  const Crc32Table& over3 = Crc32ZeroTable(3 * PIXELS - 4);
  const uint8_t* index = picture.indices.data();
  const size_t count = picture.indices.size();
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + PIXELS <= count; i += PIXELS) {
    const uint8_t* p = index + i;
    // The register over the pixels' bytes as if they were zero, then each pixel's share.
    uint32_t next =
        over0[c & 0xFF] ^ over1[(c >> 8) & 0xFF] ^ over2[(c >> 16) & 0xFF] ^ over3[c >> 24];
    for (int k = 0; k < PIXELS; ++k) next ^= pixels_[PIXELS - 1 - k][p[k]];
    c = next;
  }
  // Crc32 inverts the register it starts from and the one it ends with.
  for (; i < count; ++i) c = ~Crc32(&palette_[3 * size_t(index[i])], 3, ~c);
  return ~c;
}

}  // namespace vistrel::host
