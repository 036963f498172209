/*
 * Builds a PCX file in memory: a 128-byte header, the run-length rows, an optional marker byte and
 * 768 palette bytes.
 */
#include "lib/pcx_writer.h"

#include <stdexcept>

namespace vistrel::tools {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

void Encode(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes, int max_run) {
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t v = bytes[i];
    size_t n = 1;
    while (i + n < bytes.size() && bytes[i + n] == v && n < size_t(max_run)) ++n;
    // A byte with both top bits set would read as a count, so even a single one needs a count in
    // front: 0xC5 becomes 0xC1 0xC5, while 0x45 stands alone. The count has six bits, which is why
    // max_run may not exceed 63.
    if (n == 1 && (v & 0xC0) != 0xC0) {
      out.push_back(v);
    } else {
      out.push_back(uint8_t(0xC0 | n));
      out.push_back(v);
    }
    i += n;
  }
}

}  // namespace

std::vector<uint8_t> WritePcx(const PcxPicture& p) {
  if (p.pixels.size() != size_t(p.width) * p.height)
    throw std::invalid_argument("PCX pixels do not match the size");
  // Adding 1 and clearing the lowest bit rounds up to even: width 5 gives 6, width 6 stays 6.
  const int bpl = p.bytes_per_line >= 0 ? p.bytes_per_line : (p.width + 1) & ~1;
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;
  out[1] = p.version;
  out[2] = p.encoding;
  out[3] = p.bits_per_pixel;
  Put16(out, 4, p.xmin);
  Put16(out, 6, p.ymin);
  // The header stores the last column and row, inclusive, rather than the size.
  Put16(out, 8, uint16_t(p.xmin + p.width - 1));
  Put16(out, 10, uint16_t(p.ymin + p.height - 1));
  Put16(out, 12, 72);
  Put16(out, 14, 72);
  out[65] = p.planes;
  Put16(out, 66, uint16_t(bpl));
  out[68] = 1;
  std::vector<uint8_t> all;
  for (uint16_t y = 0; y < p.height; ++y) {
    std::vector<uint8_t> row(size_t(bpl), 0);
    // A bytes_per_line below the width cuts off the right-hand pixels; a larger one leaves zeros
    // after them.
    for (int x = 0; x < bpl && x < p.width; ++x) row[size_t(x)] = p.pixels[size_t(y) * p.width + x];
    if (p.runs_across_rows)
      all.insert(all.end(), row.begin(), row.end());
    else
      Encode(out, row, p.max_run);
  }
  if (p.runs_across_rows) Encode(out, all, p.max_run);
  if (p.palette_marker) out.push_back(0x0C);
  std::vector<uint8_t> pal = p.palette;
  pal.resize(768, 0);
  out.insert(out.end(), pal.begin(), pal.end());
  return out;
}

}  // namespace vistrel::tools
