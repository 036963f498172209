/*
 * Builds FLC movies in memory from whole pictures. EncodeFlc codes the first picture in full, then
 * DeltaFrame turns each pair of neighbouring pictures into chunks, which FlcFrame wraps and
 * FlcFile joins behind a 128-byte header. Sizes, counts and offsets known only later start as zero
 * and are patched in place. Multi-byte values go out low byte first.
 */
#include "lib/flc_writer.h"

#include <algorithm>
#include <stdexcept>

namespace vistrel::tools {

namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Set16(Bytes& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}
void Set32(Bytes& out, size_t at, uint32_t v) {
  Set16(out, at, v & 0xFFFF);
  Set16(out, at + 2, v >> 16);
}

// Words from pixel x on that repeat the word at x, at most `limit`.
int WordRun(const uint8_t* row, int x, int words, int limit) {
  // Here x counts bytes but words and limit count pairs, hence x / 2 + n; the word at x counts
  // itself, so the result is at least 1.
  int n = 1;
  while (n < limit && x / 2 + n < words && row[x + 2 * n] == row[x] &&
         row[x + 2 * n + 1] == row[x + 1]) {
    n++;
  }
  return n;
}

// One row of a word delta: its packets after the packet count word.
int Ss2Row(const uint8_t* before, const uint8_t* after, int width, Bytes& out) {
  // The halving drops the last pixel of an odd width; Ss2Data carries that one in a word of its
  // own.
  const int words = width / 2;
  auto changed = [&](int w) {
    return before[2 * w] != after[2 * w] || before[2 * w + 1] != after[2 * w + 1];
  };
  int packets = 0;
  int w = 0;  // the word the decoder stands at
  while (true) {
    int next = w;
    while (next < words && !changed(next)) next++;
    if (next == words) break;
    // The skip is one even byte, so 254 bytes (127 words) is the most per packet: a gap of 300
    // words takes two hops and leaves a skip of 92.
    while ((next - w) * 2 > 254) {  // a long gap: hop with empty literals
      out.push_back(254);
      out.push_back(0);
      packets++;
      w += 127;
    }
    out.push_back(uint8_t((next - w) * 2));
    w = next;
    const int run = WordRun(after, 2 * w, words, 128);
    if (run >= 2) {
      // A negative count marks a repeat, which is why runs stop at 128: -128 still fits a signed
      // byte.
      out.push_back(uint8_t(-run));
      out.push_back(after[2 * w]);
      out.push_back(after[2 * w + 1]);
      w += run;
    } else {
      // The literal ends where a repeat begins, not at the next unchanged word, and holds at least
      // one word because run was below 2 here.
      const int start = w;
      while (w < words && w - start < 127 && WordRun(after, 2 * w, words, 128) < 2) w++;
      out.push_back(uint8_t(w - start));
      out.insert(out.end(), after + 2 * start, after + 2 * w);
    }
    packets++;
  }
  return packets;
}

bool AllZero(const Bytes& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; });
}

Bytes PaletteChunk(const Bytes& before, const Bytes& after, bool color256, bool whole) {
  const Bytes from = color256 ? EightBitPalette(before) : before;
  const Bytes to = color256 ? EightBitPalette(after) : after;
  const Bytes data = whole ? ColorData({{0, to}}) : ColorDelta(from.data(), to.data());
  return Chunk(color256 ? CHUNK_COLOR256 : CHUNK_COLOR, data);
}

Bytes DeltaFrame(const FlcPicture& from, const FlcPicture& to, const FlcOptions& o) {
  std::vector<Bytes> chunks;
  if (from.palette != to.palette)
    chunks.push_back(PaletteChunk(from.palette, to.palette, o.color256, false));
  if (from.pixels != to.pixels) {
    if (AllZero(to.pixels)) {
      chunks.push_back(Chunk(CHUNK_BLACK, {}));
    } else if (o.delta == FlcDelta::Ss2) {
      chunks.push_back(
          Chunk(CHUNK_SS2, Ss2Data(from.pixels.data(), to.pixels.data(), to.width, to.height)));
    } else {
      chunks.push_back(
          Chunk(CHUNK_LC, LcData(from.pixels.data(), to.pixels.data(), to.width, to.height)));
    }
  }
  return FlcFrame(chunks, o.pad_even);
}

}  // namespace

Bytes Ss2Data(const uint8_t* before, const uint8_t* after, int width, int height) {
  Bytes out;
  Put16(out, 0);  // the count of rows with packets, filled in below
  uint32_t rows = 0;
  int skipped = 0;
  for (int y = 0; y < height; y++) {
    const uint8_t* b = before + size_t(y) * width;
    const uint8_t* a = after + size_t(y) * width;
    const bool last_changed = (width & 1) && b[width - 1] != a[width - 1];
    if (std::equal(b, b + (width & ~1), a) && !last_changed) {
      skipped++;
      continue;
    }
    // Skips are written only when a changed row follows, so unchanged rows at the bottom cost
    // nothing. Keeping each to 0x3FFF leaves the top two bits set: 3 rows give 0xFFFD.
    for (; skipped > 0; skipped -= std::min(skipped, 0x3FFF)) {
      Put16(out, uint32_t(-std::min(skipped, 0x3FFF)) & 0xFFFF);
    }
    // Must precede the packet count; a row where only this pixel differs then gets a count of 0.
    if (last_changed) Put16(out, 0x8000u | a[width - 1]);
    const size_t count_at = out.size();
    Put16(out, 0);
    Set16(out, count_at, uint32_t(Ss2Row(b, a, width, out)));
    rows++;
  }
  Set16(out, 0, rows);
  return out;
}

Bytes EightBitPalette(const Bytes& palette) {
  Bytes out(palette.size());
  // Repeating the top two bits at the bottom maps 63 to 255 and keeps 0 at 0.
  for (size_t i = 0; i < palette.size(); i++) out[i] = uint8_t(palette[i] << 2 | palette[i] >> 4);
  return out;
}

Bytes FlcFrame(const std::vector<Bytes>& chunks, bool pad_even) {
  Bytes out(16, 0);
  Set16(out, 4, 0xF1FA);
  Set16(out, 6, uint32_t(chunks.size()));
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  // Padding comes before the size is set, so the size field includes the added byte.
  if (pad_even && (out.size() & 1)) out.push_back(0);
  Set32(out, 0, uint32_t(out.size()));
  return out;
}

Bytes FlcFile(const FlcHeader& header, const std::vector<Bytes>& frames) {
  Bytes out(128, 0);
  Set16(out, 4, header.magic);
  Set16(out, 6, header.frames);
  Set16(out, 8, header.width);
  Set16(out, 10, header.height);
  Set16(out, 12, 8);
  Set32(out, 16, header.speed);
  if (header.prefix != 0) {
    if (header.prefix < 6) throw std::invalid_argument("a prefix chunk holds at least its header");
    Bytes prefix(header.prefix, 0);
    Set32(prefix, 0, header.prefix);
    Set16(prefix, 4, CHUNK_PREFIX);
    out.insert(out.end(), prefix.begin(), prefix.end());
  }
  Set32(out, 80, uint32_t(out.size()));
  for (size_t i = 0; i < frames.size(); i++) {
    // With a single frame this offset stays 0.
    if (i == 1) Set32(out, 84, uint32_t(out.size()));
    out.insert(out.end(), frames[i].begin(), frames[i].end());
  }
  Set32(out, 0, uint32_t(out.size()));
  return out;
}

Bytes EncodeFlc(const std::vector<FlcPicture>& pictures, const FlcOptions& o) {
  // At least one picture is required, and all must share its size, since a delta reads both
  // buffers with one width and height.
  const FlcPicture& start = pictures.front();
  std::vector<Bytes> frames;
  std::vector<Bytes> chunks;
  chunks.push_back(PaletteChunk(start.palette, start.palette, o.color256, true));
  if (o.stamp) chunks.push_back(Chunk(CHUNK_STAMP, Bytes(40, 0x5A)));
  if (o.first == FirstFrame::Copy) {
    chunks.push_back(Chunk(CHUNK_COPY, start.pixels));
  } else {
    chunks.push_back(Chunk(CHUNK_BRUN, BrunData(start.pixels.data(), start.width, start.height)));
  }
  frames.push_back(FlcFrame(chunks, o.pad_even));
  for (size_t i = 1; i < pictures.size(); i++)
    frames.push_back(DeltaFrame(pictures[i - 1], pictures[i], o));
  // The ring frame is left out of header.frames; from a single picture it has no chunks.
  if (o.ring) frames.push_back(DeltaFrame(pictures.back(), start, o));
  FlcHeader header;
  header.frames = uint16_t(pictures.size());
  header.speed = o.speed;
  header.width = uint16_t(start.width);
  header.height = uint16_t(start.height);
  header.prefix = o.prefix;
  return FlcFile(header, frames);
}

}  // namespace vistrel::tools
