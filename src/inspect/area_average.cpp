#include "inspect/area_average.h"

#include <algorithm>
#include <vector>

namespace vistrel::inspect {

namespace {

// One pixel of the result along one axis: the source pixels it covers, from `first`, with
// their weights. Lengths are counted in units of 1/(result's size) of a source pixel, so that
// every overlap is a whole number and the weights of one pixel add up to the source's size.
struct Span {
  uint32_t first = 0;
  std::vector<uint32_t> weights;
};

std::vector<Span> Spans(uint32_t from, uint32_t to) {
  std::vector<Span> spans(to);
  for (uint32_t i = 0; i < to; ++i) {
    // Result pixel i covers [i*from, (i+1)*from); source pixel s covers [s*to, (s+1)*to).
    const uint64_t begin = uint64_t(i) * from, end = begin + from;
    Span& span = spans[i];
    span.first = uint32_t(begin / to);
    for (uint64_t s = span.first; s * to < end; ++s) {
      const uint64_t lo = std::max(begin, s * to), hi = std::min(end, (s + 1) * to);
      span.weights.push_back(uint32_t(hi - lo));
    }
  }
  return spans;
}

}  // namespace

host::Picture AreaAverage(const host::Picture& picture, uint16_t width, uint16_t height) {
  host::Picture out;
  out.width = width;
  out.height = height;
  out.rgb.assign(size_t(width) * height * 3, 0);
  const uint32_t from_w = picture.width, from_h = picture.height;
  if (from_w == 0 || from_h == 0 || width == 0 || height == 0) return out;
  const std::vector<Span> across = Spans(from_w, width), down = Spans(from_h, height);

  // Across first, every source row into sums of weight from_w; then down, into sums of weight
  // from_w * from_h, which at 1280x1024 and 255 stay below 2^32 but are kept in 64 bits anyway.
  std::vector<uint32_t> rows(size_t(from_h) * width * 3);
  for (uint32_t y = 0; y < from_h; ++y) {
    const uint8_t* row = &picture.rgb[size_t(y) * from_w * 3];
    uint32_t* sums = &rows[size_t(y) * width * 3];
    for (uint32_t x = 0; x < width; ++x) {
      const Span& span = across[x];
      uint32_t r = 0, g = 0, b = 0;
      const uint8_t* p = row + size_t(span.first) * 3;
      for (const uint32_t w : span.weights) {
        r += w * p[0];
        g += w * p[1];
        b += w * p[2];
        p += 3;
      }
      sums[x * 3] = r;
      sums[x * 3 + 1] = g;
      sums[x * 3 + 2] = b;
    }
  }
  const uint64_t whole = uint64_t(from_w) * from_h;
  std::vector<uint64_t> column(size_t(width) * 3);
  for (uint32_t y = 0; y < height; ++y) {
    const Span& span = down[y];
    std::fill(column.begin(), column.end(), 0);
    for (size_t k = 0; k < span.weights.size(); ++k) {
      const uint32_t* sums = &rows[(size_t(span.first) + k) * width * 3];
      const uint64_t w = span.weights[k];
      for (size_t i = 0; i < column.size(); ++i) column[i] += w * sums[i];
    }
    uint8_t* to = &out.rgb[size_t(y) * width * 3];
    for (size_t i = 0; i < column.size(); ++i) to[i] = uint8_t((column[i] + whole / 2) / whole);
  }
  return out;
}

}  // namespace vistrel::inspect
