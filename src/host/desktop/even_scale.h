#pragma once
// A picture brought to the size of its place in the window in one pass, every source row and
// column taking the same share of the place (a 320x200 picture in 640x480: 2.4 window rows
// each, not 2 and 3 alternating). A window pixel lies inside one source pixel and shows it, or
// where two meet and shows each in proportion to how much of it they cover. The shares are
// worked out once for a size of picture and place, and kept until either changes.
#include <cstdint>
#include <vector>

namespace vistrel::host {

class EvenScale {
 public:
  // The picture's size and its place's; the shares are worked out again only when they change.
  void resize(int src_w, int src_h, int out_w, int out_h);
  // Writes the place's pixels from the picture's (both 0x00RRGGBB); out_pitch is in bytes.
  void scale(const uint32_t* src, uint8_t* out, int out_pitch);

 private:
  // Of a window pixel along one direction: the first source pixel it covers, and that one's
  // share of it in 256ths (the rest belongs to the next).
  struct Share {
    int first;
    uint32_t weight;
  };
  static std::vector<Share> Shares(int src, int out);
  // Source row `row` brought to the place's width, in `line`.
  void ScaleRow(const uint32_t* src, int row, std::vector<uint32_t>& line) const;

  int src_w_ = 0, src_h_ = 0, out_w_ = 0, out_h_ = 0;
  std::vector<Share> columns_, rows_;
  // The last two source rows brought to the place's width (each is used by several window rows
  // in a row), and which rows they are.
  std::vector<uint32_t> lines_[2];
  int line_row_[2] = {-1, -1};
};

}  // namespace vistrel::host
