#pragma once
// FLC writer for test movies of any size: 256-level and 64-level colour, BYTE_RUN or COPY first
// frames, word-delta (SS2) or byte-delta (LC) frames, BLACK, postage stamps, a prefix chunk,
// frames of odd size, and the ring frame. The chunk data of the FLI writer is reused where the
// two formats agree (byte run, byte delta, colour packets).
#include <cstdint>
#include <vector>

#include "lib/fli_writer.h"

namespace vistrel::tools {

constexpr uint16_t CHUNK_COLOR256 = 4;
constexpr uint16_t CHUNK_SS2 = 7;
constexpr uint16_t CHUNK_STAMP = 18;
constexpr uint16_t CHUNK_PREFIX = 0xF100;

struct FlcPicture {
  int width = 0, height = 0;
  Bytes pixels;   // width x height colour indices, top row first
  Bytes palette;  // 768 bytes of 6-bit values
};

// Word delta from one picture to the next: unchanged rows skipped with skip words, changed
// pixel pairs as literal or repeated words, and the last pixel of an odd width through the
// last-pixel word.
Bytes Ss2Data(const uint8_t* before, const uint8_t* after, int width, int height);
// 8-bit levels of a 6-bit palette, as 256-level colour chunks carry them.
Bytes EightBitPalette(const Bytes& palette);

// A frame of any size (32-bit size field); `pad_even` adds a byte to an odd frame, as FLC
// writers do.
Bytes FlcFrame(const std::vector<Bytes>& chunks, bool pad_even = true);

struct FlcHeader {
  uint16_t frames = 1;  // frames in one pass; the file holds the ring frame as well
  uint32_t speed = 70;  // milliseconds per frame
  uint16_t width = 640;
  uint16_t height = 480;
  uint16_t magic = 0xAF12;
  uint32_t prefix = 0;  // bytes of a prefix chunk after the header (at least 6), 0 for none
};
// The file: header (file size, offsets of frames 1 and 2 filled in), prefix chunk, frames.
Bytes FlcFile(const FlcHeader& header, const std::vector<Bytes>& frames);

enum class FlcDelta { Ss2, Lc };
struct FlcOptions {
  uint32_t speed = 70;
  FirstFrame first = FirstFrame::Brun;
  FlcDelta delta = FlcDelta::Ss2;
  bool color256 = true;  // palettes as 256-level chunks (else 64-level)
  uint32_t prefix = 0;
  bool stamp = false;  // a postage stamp chunk in frame 1
  bool ring = true;
  bool pad_even = true;
};
// A whole movie: the first picture in full, the others as deltas (colour for changed entries,
// BLACK for an all-zero picture), and the ring frame back to the first.
Bytes EncodeFlc(const std::vector<FlcPicture>& pictures, const FlcOptions& options = {});

}  // namespace vistrel::tools
