#include "host/desktop/even_scale.h"

#include <cstring>

namespace vistrel::host {

namespace {

// a weighted w/256, b the rest, each channel rounded; the channels cannot carry into each other
// (255 * 256 fits the 16 bits between them).
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = ((a & 0xFF00FFu) * w + (b & 0xFF00FFu) * v + 0x800080u) >> 8;
  const uint32_t g = ((a & 0x00FF00u) * w + (b & 0x00FF00u) * v + 0x008000u) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

std::vector<EvenScale::Share> EvenScale::Shares(int src, int out) {
  // Window pixel x covers source places [x * src / out, (x + 1) * src / out), counted here in
  // 1/out of a source pixel so that every share is exact.
  std::vector<Share> shares(static_cast<size_t>(out));
  for (int x = 0; x < out; ++x) {
    const int64_t from = int64_t(x) * src, to = from + src;
    const int first = int(from / out);
    const int64_t first_end = int64_t(first + 1) * out;
    uint32_t weight = 256;
    if (to > first_end && first + 1 < src)
      weight = uint32_t(((first_end - from) * 256 + src / 2) / src);
    shares[size_t(x)] = Share{first, weight};
  }
  return shares;
}

void EvenScale::resize(int src_w, int src_h, int out_w, int out_h) {
  if (src_w == src_w_ && src_h == src_h_ && out_w == out_w_ && out_h == out_h_) return;
  src_w_ = src_w;
  src_h_ = src_h;
  out_w_ = out_w;
  out_h_ = out_h;
  columns_ = Shares(src_w, out_w);
  rows_ = Shares(src_h, out_h);
  for (int i = 0; i < 2; ++i) {
    lines_[i].assign(size_t(out_w), 0);
    line_row_[i] = -1;
  }
}

void EvenScale::ScaleRow(const uint32_t* src, int row, std::vector<uint32_t>& line) const {
  const uint32_t* s = src + size_t(row) * size_t(src_w_);
  for (int x = 0; x < out_w_; ++x) {
    const Share c = columns_[size_t(x)];
    line[size_t(x)] = c.weight == 256 ? s[c.first] : Blend(s[c.first], s[c.first + 1], c.weight);
  }
}

void EvenScale::scale(const uint32_t* src, uint8_t* out, int out_pitch) {
  if (out_w_ <= 0 || out_h_ <= 0 || src_w_ <= 0 || src_h_ <= 0) return;
  // The rows kept from the last picture are not this one's.
  line_row_[0] = line_row_[1] = -1;
  // The line holding source row `row`, brought to width if it is not there yet.
  auto line = [&](int row) -> const std::vector<uint32_t>& {
    for (int i = 0; i < 2; ++i)
      if (line_row_[i] == row) return lines_[i];
    // Rows come in order: the older of the two is the one to replace.
    const int i = line_row_[0] < line_row_[1] ? 0 : 1;
    ScaleRow(src, row, lines_[i]);
    line_row_[i] = row;
    return lines_[i];
  };
  const size_t bytes = size_t(out_w_) * 4;
  for (int y = 0; y < out_h_; ++y) {
    uint32_t* o = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(out_pitch));
    const Share r = rows_[size_t(y)];
    const std::vector<uint32_t>& top = line(r.first);
    if (r.weight == 256) {
      std::memcpy(o, top.data(), bytes);
      continue;
    }
    const std::vector<uint32_t>& bottom = line(r.first + 1);
    for (int x = 0; x < out_w_; ++x) o[x] = Blend(top[size_t(x)], bottom[size_t(x)], r.weight);
  }
}

}  // namespace vistrel::host
