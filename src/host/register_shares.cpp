#include "host/register_shares.h"

#include <bit>

#include "host/crc32.h"

namespace vistrel::host {

namespace {
// In the CRC's register, bit 31 holds the polynomial's x^0 and bit 0 its x^31.
constexpr uint32_t ONE = 0x80000000u;

uint32_t TimesX(uint32_t c) {
  return (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
}

// The product of two registers, modulo the CRC's polynomial.
uint32_t Times(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (int k = 0; k < 32; ++k, a <<= 1, b = TimesX(b)) product ^= b & (0u - (a >> 31));
  return product;
}

// A register moved on over three zero bytes (a pixel).
uint32_t OverPixel(uint32_t c) {
  return Crc32ZeroTable(2)[c & 0xFF] ^ Crc32ZeroTable(1)[(c >> 8) & 0xFF] ^
         Crc32ZeroTable(0)[(c >> 16) & 0xFF] ^ (c >> 24);
}
}  // namespace

// Moving a register over zero bytes multiplies it by a power of x: only made when the number of
// pixels changes.
void RegisterShares::SetCount(size_t count) {
  powers_.resize(count);
  uint32_t power = ONE;
  for (size_t p = count; p-- > 0;) {
    powers_[p] = power;
    power = OverPixel(power);
  }
  start_ = Times(0xFFFFFFFFu, power);
  count_ = count;
}

void RegisterShares::Make(const uint8_t* indices, size_t count) {
  if (count != count_) SetCount(count);
  // Each register's multiplier: the sum of its pixels' powers. Four sums, one for each of four
  // pixels in turn, so that a run of one colour is not a chain of stores and loads of one.
  std::array<std::array<uint32_t, 256>, 4> sums{};
  size_t p = 0;
  for (; p + 4 <= count; p += 4) {
    for (int k = 0; k < 4; ++k) sums[k][indices[p + k]] ^= powers_[p + k];
  }
  for (; p < count; ++p) sums[0][indices[p]] ^= powers_[p];
  used_.clear();
  times_.clear();
  for (int v = 0; v < 256; ++v) {
    uint32_t multiplier = sums[0][v] ^ sums[1][v] ^ sums[2][v] ^ sums[3][v];
    if (multiplier == 0) continue;
    used_.push_back(uint8_t(v));
    // The multiplier times each bit of a share, from bit 31 (x^0) down.
    std::array<uint32_t, 32> bit;
    for (int b = 31; b >= 0; --b, multiplier = TimesX(multiplier)) bit[b] = multiplier;
    std::array<uint32_t, 8 * 16>& times = times_.emplace_back();
    for (int j = 0; j < 8; ++j) {
      times[16 * j] = 0;
      for (int n = 1; n < 16; ++n) {
        times[16 * j + n] =
            times[16 * j + (n & (n - 1))] ^ bit[4 * j + std::countr_zero(unsigned(n))];
      }
    }
  }
}

uint32_t RegisterShares::Crc(const std::array<uint32_t, 256>& share) const {
  uint32_t c = start_;
  for (size_t u = 0; u < used_.size(); ++u) {
    const uint32_t s = share[used_[u]];
    const uint32_t* times = times_[u].data();
    for (int j = 0; j < 8; ++j) c ^= times[16 * j + ((s >> (4 * j)) & 15)];
  }
  return ~c;
}

}  // namespace vistrel::host
