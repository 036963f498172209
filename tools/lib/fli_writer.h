#pragma once
// FLI writer for test movies: every chunk the player knows (COLOR, LC, BLACK, BRUN, COPY) and
// raw chunks of any type, built from 320x200 pictures with 6-bit palettes.
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::tools {

using Bytes = std::vector<uint8_t>;

constexpr int FLI_PICTURE_WIDTH = 320;
constexpr int FLI_PICTURE_HEIGHT = 200;
constexpr int FLI_PICTURE_BYTES = FLI_PICTURE_WIDTH * FLI_PICTURE_HEIGHT;
constexpr int FLI_PALETTE_BYTES = 768;

constexpr uint16_t CHUNK_COLOR = 11;
constexpr uint16_t CHUNK_LC = 12;
constexpr uint16_t CHUNK_BLACK = 13;
constexpr uint16_t CHUNK_MINI = 14;  // a type the FLI player does not draw
constexpr uint16_t CHUNK_BRUN = 15;
constexpr uint16_t CHUNK_COPY = 16;

// One palette packet: entries to leave alone, then the new entries (3 bytes each, 1 to 256
// entries; 256 are written with the count byte 0).
struct ColorPacket {
  uint8_t skip;
  Bytes rgb;
};

// Chunk data (without the 6-byte chunk header).
Bytes ColorData(const std::vector<ColorPacket>& packets);
// Packets for the entries that differ between two palettes; all 256 entries as one packet of
// count 0 when every entry changed; no packet at all when none did.
Bytes ColorDelta(const uint8_t* before, const uint8_t* after);
Bytes BrunData(const uint8_t* pixels);
Bytes BrunData(const uint8_t* pixels, int width, int height);  // any size, for FLC
// Lines from the first to the last changed one, unchanged pixels skipped; runs of a repeated
// byte as negative counts, literal pixels as positive ones.
Bytes LcData(const uint8_t* before, const uint8_t* after);
Bytes LcData(const uint8_t* before, const uint8_t* after, int width, int height);
Bytes CopyData(const uint8_t* pixels);

// A chunk with its header, a frame with its header (std::length_error beyond 65,520 bytes, the
// most a player can hold), a whole file with its 128-byte header.
Bytes Chunk(uint16_t type, const Bytes& data);
Bytes Frame(const std::vector<Bytes>& chunks);
struct FliHeader {
  uint16_t frames = 1;  // frames in one pass; the file holds the ring frame as well
  uint16_t speed = 5;   // frame delay in 1/70 s
  uint16_t magic = 0xAF11;
  uint16_t width = 320;
  uint16_t height = 200;
};
Bytes File(const FliHeader& header, const std::vector<Bytes>& frames);

struct FliPicture {
  Bytes pixels;   // 64,000 colour indices, top line first
  Bytes palette;  // 768 bytes of 6-bit values
};
enum class FirstFrame { Brun, Copy };

// A whole movie: the first picture in full (palette and BRUN or COPY), the others as deltas
// (COLOR for changed entries, LC for changed lines, BLACK for an all-zero picture), and the
// ring frame that turns the last picture back into the first.
Bytes EncodeFli(const std::vector<FliPicture>& pictures, uint16_t speed,
                FirstFrame first = FirstFrame::Brun, bool ring = true);

bool WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace vistrel::tools
