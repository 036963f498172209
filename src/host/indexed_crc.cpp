#include "host/indexed_crc.h"

#include <cstring>

#include "host/crc32.h"

namespace vistrel::host {

namespace {
// Eight bytes at a load: the page's memcmp takes them one by one, and the registers of most
// pictures are compared whole.
inline uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

bool SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return false;
  const uint8_t* x = a.data();
  const uint8_t* y = b.data();
  size_t i = 0;
  for (; i + 32 <= a.size(); i += 32) {
    const uint64_t differ = (Load8(x + i) ^ Load8(y + i)) | (Load8(x + i + 8) ^ Load8(y + i + 8)) |
                            (Load8(x + i + 16) ^ Load8(y + i + 16)) |
                            (Load8(x + i + 24) ^ Load8(y + i + 24));
    if (differ != 0) return false;
  }
  for (; i < a.size(); ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}
}  // namespace

bool IndexedCrc::Takes(const Picture& picture) {
  const size_t pixels = size_t(picture.width) * picture.height;
  return picture.palette.size() == 256 * 3 && picture.indices.size() == pixels &&
         (picture.rgb.empty() || picture.rgb.size() == pixels * 3);
}

// The register after a message is linear in its bytes: a pixel's share is its red followed by
// 2 + 3k zero bytes, its green by 1 + 3k, its blue by 3k.
void IndexedCrc::MakeTables(int from, int to) {
  const std::vector<uint8_t>& palette = palette_;
  for (int k = from; k < to; ++k) {
    const Crc32Table& red = Crc32ZeroTable(3 * k + 2);
    const Crc32Table& green = Crc32ZeroTable(3 * k + 1);
    const Crc32Table& blue = Crc32ZeroTable(3 * k);
    for (int v = 0; v < 256; ++v) {
      pixels_[k][v] = red[palette[3 * v]] ^ green[palette[3 * v + 1]] ^ blue[palette[3 * v + 2]];
    }
  }
}

uint32_t IndexedCrc::operator()(const Picture& picture) {
  if (picture.palette != palette_) {
    // The table of the pixel alone; the others only when they are needed, for a picture
    // with other registers.
    palette_ = picture.palette;
    MakeTables(0, 1);
    tables_ = 1;
  }
  if (SameBytes(picture.indices, last_indices_)) {
    if (!shares_made_) shares_.Make(last_indices_.data(), last_indices_.size());
    shares_made_ = true;
    return shares_.Crc(pixels_[0]);
  }
  last_indices_ = picture.indices;
  shares_made_ = false;
  if (tables_ < PIXELS) MakeTables(tables_, PIXELS);
  tables_ = PIXELS;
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
