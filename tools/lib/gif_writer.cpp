/*
 * Builds a GIF file in memory: WriteGif lays out the screen header, colour tables and extensions,
 * and passes each frame's pixels to EncodeGifData, after reordering the rows if the frame is
 * interlaced. EncodeGifData turns the pixels into LZW codes, BitWriter packs these into bytes, and
 * the bytes are then cut into sub-blocks. Each image starts with a new code table, but the
 * caller's GifStats is never reset, so its numbers build up over all frames.
 */
#include "lib/gif_writer.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::tools {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// log2 of the entry count minus one, as the flags byte holds it.
uint8_t TableBits(const std::vector<uint8_t>& palette) {
  size_t entries = palette.size() / 3;
  uint8_t n = 0;
  while ((size_t(2) << n) < entries) ++n;
  if ((size_t(2) << n) != entries || palette.size() % 3 != 0 || n > 7)
    throw std::invalid_argument("GIF colour table must hold 2, 4, ... 256 RGB entries");
  return n;
}

class BitWriter {
 public:
  // Codes fill each byte from its lowest bit up. At most 7 bits stay behind between calls, so a
  // 12-bit code fits the 32-bit accumulator with room to spare. The code must not have bits above
  // size, or they would spill into the next one.
  void Put(uint32_t code, int size) {
    acc_ |= code << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      bytes_.push_back(uint8_t(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  std::vector<uint8_t> Finish() {
    if (bits_ > 0) bytes_.push_back(uint8_t(acc_));
    acc_ = 0;
    bits_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// Rows are taken in four passes. A picture of 10 rows comes out as 0, 8, then 4, then 2, 6, then
// 1, 3, 5, 7, 9.
std::vector<uint8_t> InterlaceOrder(const std::vector<uint8_t>& pixels, uint16_t w, uint16_t h) {
  static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  std::vector<uint8_t> out;
  out.reserve(pixels.size());
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < h; y += step[pass])
      out.insert(out.end(), pixels.begin() + size_t(y) * w, pixels.begin() + size_t(y + 1) * w);
  return out;
}

}  // namespace

// A pixel value serves as its own code, so pixels must be below 1 << min_code_size. An empty
// picture yields just the clear and end codes.
std::vector<uint8_t> EncodeGifData(const std::vector<uint8_t>& pixels, uint8_t min_code_size,
                                   int sub_block_size, bool clear_when_full, GifStats* stats) {
  GifStats local;
  GifStats& st = stats ? *stats : local;
  if (min_code_size < 2 || min_code_size > 8 || sub_block_size < 1 || sub_block_size > 255)
    throw std::invalid_argument("bad GIF encoder settings");
  const uint32_t clear = 1u << min_code_size, end = clear + 1;
  BitWriter bits;
  // The code of each string prefix + byte, 0 when it is not in the table (no added code is 0).
  std::vector<uint16_t> table(size_t(4096) * 256, 0);
  uint32_t next = clear + 2;
  int size = min_code_size + 1;
  auto reset = [&] {
    std::fill(table.begin(), table.end(), 0);
    next = clear + 2;
    size = min_code_size + 1;
  };
  bits.Put(clear, size);
  if (!pixels.empty()) {
    uint32_t prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      uint8_t v = pixels[i];
      const uint16_t found = table[size_t(prefix) << 8 | v];
      if (found != 0) {
        prefix = found;
        continue;
      }
      bits.Put(prefix, size);
      if (next < 4096) {
        table[size_t(prefix) << 8 | v] = uint16_t(next);
        ++next;
        // The encoder's table is one entry ahead of the decoder's, hence > and not >=. From 9
        // bits, adding code 511 keeps the size, and adding 512 raises it to 10, just before 512
        // could be sent.
        if (next > (1u << size) && size < 12) ++size;
        if (size > st.max_code_size) st.max_code_size = size;
      } else if (clear_when_full) {
        // The decoder has just added its last entry with this code: now start afresh.
        bits.Put(clear, size);
        reset();
        ++st.clear_codes;
      } else {
        ++st.full_table_codes;
      }
      // The byte that ended the match has not been sent yet, so it begins the next string.
      prefix = v;
    }
    bits.Put(prefix, size);
  }
  bits.Put(end, size);
  std::vector<uint8_t> data = bits.Finish();
  std::vector<uint8_t> out;
  out.push_back(min_code_size);
  for (size_t pos = 0; pos < data.size(); pos += size_t(sub_block_size)) {
    size_t n = std::min(data.size() - pos, size_t(sub_block_size));
    out.push_back(uint8_t(n));
    out.insert(out.end(), data.begin() + pos, data.begin() + pos + n);
  }
  out.push_back(0);
  return out;
}

std::vector<uint8_t> WriteGif(const GifPicture& p, GifStats* stats) {
  const char* magic = p.gif89 ? "GIF89a" : "GIF87a";
  std::vector<uint8_t> out(magic, magic + 6);
  Put16(out, p.width);
  Put16(out, p.height);
  uint8_t flags = 0x70;  // 8 bits per primary
  // The low three bits hold the table size and the top bit says that a table follows.
  if (!p.global_palette.empty()) flags |= 0x80 | TableBits(p.global_palette);
  out.push_back(flags);
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), p.global_palette.begin(), p.global_palette.end());
  if (p.gif89) {
    const uint8_t comment[] = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 3, 'a', 'b', 'c', 0};
    out.insert(out.end(), comment, comment + sizeof comment);
  }
  for (const GifFrame& f : p.frames) {
    if (f.pixels.size() != size_t(f.width) * f.height)
      throw std::invalid_argument("GIF frame pixels do not match its size");
    if (p.gif89) {
      const uint8_t control[] = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
      out.insert(out.end(), control, control + sizeof control);
    }
    out.push_back(0x2C);
    Put16(out, f.left);
    Put16(out, f.top);
    Put16(out, f.width);
    Put16(out, f.height);
    uint8_t iflags = f.interlace ? 0x40 : 0;
    if (!f.local_palette.empty()) iflags |= 0x80 | TableBits(f.local_palette);
    out.push_back(iflags);
    out.insert(out.end(), f.local_palette.begin(), f.local_palette.end());
    std::vector<uint8_t> data =
        EncodeGifData(f.interlace ? InterlaceOrder(f.pixels, f.width, f.height) : f.pixels,
                      p.min_code_size, p.sub_block_size, p.clear_when_full, stats);
    out.insert(out.end(), data.begin(), data.end());
  }
  if (p.trailer) out.push_back(0x3B);
  return out;
}

}  // namespace vistrel::tools
