/*
 * Builds a TGA file in memory: header, image ID, optional colour map, then the pixels. The pixels
 * are first rearranged into file order and byte order, and only then packed or copied, so Pack
 * needs to know nothing but the pixel size.
 */
#include "lib/tga_writer.h"

#include <stdexcept>

namespace vistrel::tools {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// Packets over a list of pixels of `p` bytes each: runs of two or more equal pixels, raw
// packets otherwise, at most 128 pixels a packet.
void Pack(std::vector<uint8_t>& out, const uint8_t* px, size_t count, size_t p) {
  auto same = [&](size_t a, size_t b) {
    for (size_t k = 0; k < p; ++k)
      if (px[a * p + k] != px[b * p + k]) return false;
    return true;
  };
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      // The low seven bits hold the length minus one, so 0x80 is one pixel and 0xFF is 128.
      out.push_back(uint8_t(0x80 | (run - 1)));
      out.insert(out.end(), px + i * p, px + (i + 1) * p);
      i += run;
      continue;
    }
    size_t raw = 1;
    // A raw packet stops in front of the next equal pair, which then becomes a run. The pixels A B
    // C C give a raw packet of two and a run of two.
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
      ++raw;
    out.push_back(uint8_t(raw - 1));
    out.insert(out.end(), px + i * p, px + (i + raw) * p);
    i += raw;
  }
}

}  // namespace

std::vector<uint8_t> WriteTga(const TgaPicture& t) {
  // An image type other than 2 or 10 counts as one byte per pixel, and below, one other than 9 or
  // 10 is stored without packing.
  const bool true_colour = t.image_type == 2 || t.image_type == 10;
  const size_t p = true_colour ? 3 : 1;
  if (t.pixels.size() != size_t(t.width) * t.height * p)
    throw std::invalid_argument("TGA pixels do not match the size");
  // A palette given with a true-colour type is ignored.
  const bool has_map = !true_colour && !t.palette.empty();
  const size_t entries = t.palette.size() / 3;
  std::vector<uint8_t> out;
  out.push_back(uint8_t(t.image_id.size()));
  out.push_back(has_map ? 1 : 0);
  out.push_back(t.image_type);
  Put16(out, 0);
  Put16(out, has_map ? uint16_t(entries) : 0);
  out.push_back(has_map ? t.map_entry_bits : 0);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, t.width);
  Put16(out, t.height);
  out.push_back(t.pixel_depth ? t.pixel_depth : uint8_t(true_colour ? 24 : 8));
  out.push_back(uint8_t((t.top_origin ? 0x20 : 0) | (t.attribute_bits & 0x0F)));
  out.insert(out.end(), t.image_id.begin(), t.image_id.end());
  if (has_map) {
    for (size_t i = 0; i < entries; ++i) {
      uint8_t r = t.palette[3 * i], g = t.palette[3 * i + 1], b = t.palette[3 * i + 2];
      switch (t.map_entry_bits) {
        case 15:
        case 16: {
          // Five bits per colour with red on top: pure red 255, 0, 0 becomes 0x7C00, stored low
          // byte first.
          uint16_t v = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
          Put16(out, v);
          break;
        }
        case 24:
          out.insert(out.end(), {b, g, r});
          break;
        case 32:
          out.insert(out.end(), {b, g, r, 0xFF});
          break;
        default:
          throw std::invalid_argument("TGA colour map entries must be 15, 16, 24 or 32 bits");
      }
    }
  }
  // File order: bottom row first unless the origin is at the top; BGR for true colour.
  std::vector<uint8_t> data;
  data.reserve(t.pixels.size());
  for (uint16_t i = 0; i < t.height; ++i) {
    // In a picture of 4 rows with the origin at the bottom, the first row written is row 3.
    uint16_t y = t.top_origin ? i : uint16_t(t.height - 1 - i);
    const uint8_t* row = t.pixels.data() + size_t(y) * t.width * p;
    for (size_t x = 0; x < t.width; ++x) {
      if (true_colour)
        data.insert(data.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
      else
        data.push_back(row[x]);
    }
  }
  if (t.image_type == 9 || t.image_type == 10) {
    if (t.packets_across_rows) {
      // One call over all pixels lets a packet cross a row end; the calls per row below make
      // packets stop there.
      Pack(out, data.data(), data.size() / p, p);
    } else {
      for (uint16_t i = 0; i < t.height; ++i)
        Pack(out, data.data() + size_t(i) * t.width * p, t.width, p);
    }
  } else {
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace vistrel::tools
