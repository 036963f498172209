#pragma once
// The CRC-32 of pictures that keep their colour registers while the palette changes (a fade, a
// colour cycle): the CRC register after a message is linear in its bytes, so each register's
// pixels add up to one multiplier, and a picture's CRC is a product for each register in use
// with its colour's share: some thousands of look-ups, whatever the picture's size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::host {

class RegisterShares {
 public:
  // Made for the registers of a picture, one a pixel, top row first (a pass over them).
  void Make(const uint8_t* indices, size_t count);
  // The CRC-32 of the picture's RGB bytes, `share[v]` being the CRC register (from zero, not
  // inverted) after colour register v's three bytes.
  uint32_t Crc(const std::array<uint32_t, 256>& share) const;

 private:
  void SetCount(size_t count);

  size_t count_ = SIZE_MAX;
  // powers_[p]: the register of the polynomial 1 moved over the bytes after pixel p.
  std::vector<uint32_t> powers_;
  uint32_t start_ = 0;         // the CRC's starting register moved over all the bytes
  std::vector<uint8_t> used_;  // the registers with pixels
  // For each register used, its multiplier times each value of each four bits of a share.
  std::vector<std::array<uint32_t, 8 * 16>> times_;
};

}  // namespace vistrel::host
