/*
 * Encodes 8-bit pictures as an FLI movie in memory, from the inside out: line encoders append
 * packets to a byte vector, the data functions join lines or palette packets, and Chunk, Frame and
 * File put headers in front. EncodeFli drives this, storing the first picture whole and each later
 * one as its difference from the one before. No state outlives a call. Numbers of several bytes
 * are little-endian, and sizes or counts known only at the end get a placeholder that is patched
 * afterwards.
 */
#include "lib/fli_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vistrel::tools {

namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Overwrites bytes that already exist: out must hold at least at + 4 bytes, as nothing is
// appended.
void Set32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) out[at + i] = uint8_t(v >> (8 * i));
}

// Length of the run of equal bytes starting at p, at most `limit`.
int RunLength(const uint8_t* p, int limit) {
  int n = 1;
  while (n < limit && p[n] == p[0]) n++;
  return n;
}

constexpr int MIN_RUN = 3;  // shorter repeats are cheaper as literals

// BRUN line: runs are positive counts, literals negative.
void BrunLine(const uint8_t* line, int width, Bytes& out) {
  // The count precedes the packets but is known only after the loop. Its place is kept as an index
  // because a pointer would dangle once the vector grows.
  size_t count_at = out.size();
  out.push_back(0);
  int packets = 0;
  int x = 0;
  while (x < width) {
    int run = RunLength(line + x, std::min(127, width - x));
    if (run >= MIN_RUN) {
      out.push_back(uint8_t(run));
      out.push_back(line[x]);
      x += run;
    } else {
      int start = x;
      // The test above found no run at x, so at least one pixel is taken. The limit of 128 is what
      // a signed byte can hold as a negative count: -128 is stored as 0x80.
      while (x < width && x - start < 128 &&
             RunLength(line + x, std::min(127, width - x)) < MIN_RUN) {
        x++;
      }
      out.push_back(uint8_t(-(x - start)));
      out.insert(out.end(), line + start, line + x);
    }
    packets++;
  }
  out[count_at] = uint8_t(packets);
}

// LC line: column skips, then runs as negative counts and literals as positive ones.
void LcLine(const uint8_t* before, const uint8_t* after, int width, Bytes& out) {
  size_t count_at = out.size();
  out.push_back(0);
  int packets = 0;
  int x = 0;
  while (true) {
    int skip_to = x;
    while (skip_to < width && before[skip_to] == after[skip_to]) skip_to++;
    // Unchanged pixels at the end of a line need no packet, so an identical line becomes the
    // single byte 0.
    if (skip_to == width) break;
    // A gap of 300 gives the packet 255, 0 here and leaves a skip of 45 for the packet that
    // carries data.
    while (skip_to - x > 255) {  // a long gap: hop with empty literals
      out.push_back(255);
      out.push_back(0);
      packets++;
      x += 255;
    }
    out.push_back(uint8_t(skip_to - x));
    x = skip_to;
    int run = RunLength(after + x, std::min(128, width - x));
    if (run >= MIN_RUN) {
      // A run of 5 is stored as 0xFB. With the signs swapped against BRUN, runs may reach 128 here
      // and literals only 127.
      out.push_back(uint8_t(-run));
      out.push_back(after[x]);
      x += run;
    } else {
      int start = x;
      // Literals take in short unchanged gaps too, rather than a packet per changed pixel.
      while (x < width && x - start < 127 &&
             RunLength(after + x, std::min(128, width - x)) < MIN_RUN) {
        x++;
      }
      out.push_back(uint8_t(x - start));
      out.insert(out.end(), after + start, after + x);
    }
    packets++;
  }
  if (packets > 255) throw std::length_error("more than 255 packets in one delta line");
  out[count_at] = uint8_t(packets);
}

bool AllZero(const Bytes& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; });
}

// The chunks that turn one picture into the next.
Bytes DeltaFrame(const FliPicture& from, const FliPicture& to) {
  std::vector<Bytes> chunks;
  // Palette and pixels are compared separately. If neither differs, the result is a bare 16-byte
  // frame header, which keeps the picture's place in the sequence.
  if (from.palette != to.palette) {
    chunks.push_back(Chunk(CHUNK_COLOR, ColorDelta(from.palette.data(), to.palette.data())));
  }
  if (from.pixels != to.pixels) {
    if (AllZero(to.pixels)) {
      chunks.push_back(Chunk(CHUNK_BLACK, {}));
    } else {
      chunks.push_back(Chunk(CHUNK_LC, LcData(from.pixels.data(), to.pixels.data())));
    }
  }
  return Frame(chunks);
}

}  // namespace

Bytes ColorData(const std::vector<ColorPacket>& packets) {
  Bytes out;
  Put16(out, uint32_t(packets.size()));
  for (const ColorPacket& p : packets) {
    out.push_back(p.skip);
    out.push_back(uint8_t(p.rgb.size() / 3));  // 256 entries wrap to 0
    out.insert(out.end(), p.rgb.begin(), p.rgb.end());
  }
  return out;
}

Bytes ColorDelta(const uint8_t* before, const uint8_t* after) {
  auto same = [&](int e) { return std::equal(before + 3 * e, before + 3 * e + 3, after + 3 * e); };
  std::vector<ColorPacket> packets;
  int e = 0;
  int index = 0;  // where the decoder stands
  while (true) {
    while (e < 256 && same(e)) e++;
    if (e == 256) break;
    int end = e;
    while (end < 256 && !same(end)) end++;
    // The skip counts from the end of the previous packet, not from entry 0. If entries 3, 4 and
    // 10 differ, the packets are skip 3 with two entries, then skip 5 with one.
    packets.push_back({uint8_t(e - index), Bytes(after + 3 * e, after + 3 * end)});
    index = end;
    e = end;
  }
  return ColorData(packets);
}

Bytes BrunData(const uint8_t* pixels) {
  return BrunData(pixels, FLI_PICTURE_WIDTH, FLI_PICTURE_HEIGHT);
}

Bytes BrunData(const uint8_t* pixels, int width, int height) {
  Bytes out;
  for (int y = 0; y < height; y++) BrunLine(pixels + size_t(y) * width, width, out);
  return out;
}

Bytes LcData(const uint8_t* before, const uint8_t* after) {
  return LcData(before, after, FLI_PICTURE_WIDTH, FLI_PICTURE_HEIGHT);
}

Bytes LcData(const uint8_t* before, const uint8_t* after, int width, int height) {
  auto same_line = [&](int y) {
    const size_t at = size_t(y) * width;
    return std::equal(before + at, before + at + width, after + at);
  };
  int first = 0;
  while (first < height && same_line(first)) first++;
  int last = height - 1;
  while (last >= first && same_line(last)) last--;
  Bytes out;
  Put16(out, first == height ? 0 : uint32_t(first));
  Put16(out, uint32_t(last - first + 1));
  for (int y = first; y <= last; y++) {
    LcLine(before + size_t(y) * width, after + size_t(y) * width, width, out);
  }
  return out;
}

Bytes CopyData(const uint8_t* pixels) {
  return Bytes(pixels, pixels + FLI_PICTURE_BYTES);
}

Bytes Chunk(uint16_t type, const Bytes& data) {
  Bytes out;
  // The stored size includes the 6 header bytes, so a chunk without data says 6.
  Put32(out, uint32_t(data.size() + 6));
  Put16(out, type);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes Frame(const std::vector<Bytes>& chunks) {
  Bytes out(16, 0);
  out[4] = 0xFA;
  out[5] = 0xF1;
  out[6] = uint8_t(chunks.size());
  out[7] = uint8_t(chunks.size() >> 8);
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  // A player reads a frame and the next frame's header into one 64 KiB buffer.
  if (out.size() > 65536 - 16) throw std::length_error("FLI frame larger than 65,520 bytes");
  Set32(out, 0, uint32_t(out.size()));
  return out;
}

// Header fields not set here stay 0. header.frames is written as given and not compared with
// frames.size(), so a ring frame can go uncounted.
Bytes File(const FliHeader& header, const std::vector<Bytes>& frames) {
  Bytes out(128, 0);
  auto set16 = [&](size_t at, uint16_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  set16(4, header.magic);
  set16(6, header.frames);
  set16(8, header.width);
  set16(10, header.height);
  set16(12, 8);
  set16(16, header.speed);
  for (const Bytes& f : frames) out.insert(out.end(), f.begin(), f.end());
  Set32(out, 0, uint32_t(out.size()));
  return out;
}

// pictures must not be empty, because the first one is read straight away.
Bytes EncodeFli(const std::vector<FliPicture>& pictures, uint16_t speed, FirstFrame first,
                bool ring) {
  std::vector<Bytes> frames;
  const FliPicture& start = pictures.front();
  std::vector<Bytes> chunks;
  chunks.push_back(Chunk(CHUNK_COLOR, ColorData({{0, start.palette}})));
  if (first == FirstFrame::Copy) {
    chunks.push_back(Chunk(CHUNK_COPY, CopyData(start.pixels.data())));
  } else {
    chunks.push_back(Chunk(CHUNK_BRUN, BrunData(start.pixels.data())));
  }
  frames.push_back(Frame(chunks));
  for (size_t i = 1; i < pictures.size(); i++) {
    frames.push_back(DeltaFrame(pictures[i - 1], pictures[i]));
  }
  // With a single picture this compares it with itself and appends a frame without chunks.
  if (ring) frames.push_back(DeltaFrame(pictures.back(), start));
  FliHeader header;
  header.frames = uint16_t(pictures.size());
  header.speed = speed;
  return File(header, frames);
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  // If the file could not be opened, write does nothing and the failed stream converts to false.
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace vistrel::tools
