// The export's LZW coder: what it writes reads back the same, across code widths growing to 12
// bits and the dictionary starting again when full; damaged data is refused, never overrun.
#include "host/export/gif_lzw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lib/gif_writer.h"

namespace vistrel::host {
namespace {

struct RoundTrip {
  const char* name;
  std::vector<uint8_t> indices;
  int min_code_size;
};

std::vector<uint8_t> Noise(size_t count, int colours) {
  std::mt19937 random(7);
  std::vector<uint8_t> out(count);
  for (uint8_t& v : out) v = uint8_t(random() % unsigned(colours));
  return out;
}

std::vector<uint8_t> Ramp(size_t count) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = uint8_t((i / 3) ^ (i / 640));
  return out;
}

std::vector<uint8_t> RampThenNoise() {
  std::vector<uint8_t> out = Ramp(640 * 480);
  const std::vector<uint8_t> noise = Noise(100000, 256);
  out.insert(out.end(), noise.begin(), noise.end());
  return out;
}

TEST(GifLzw, WhatIsWrittenReadsBackTheSame) {
  const RoundTrip cases[] = {
      {"one index", {5}, 8},
      {"one colour, long: strings grow to the longest", std::vector<uint8_t>(100000, 3), 8},
      {"noise: the dictionary fills and starts again many times", Noise(300000, 256), 8},
      {"a picture-like ramp", Ramp(640 * 480), 8},
      {"two colours with the smallest codes", Noise(5000, 4), 2},
      {"a full dictionary kept, then cleared when the input changes", RampThenNoise(), 8},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> codes =
        LzwEncode(c.indices.data(), c.indices.size(), c.min_code_size);
    std::vector<uint8_t> back(c.indices.size(), 0xEE);
    ASSERT_TRUE(LzwDecode(codes.data(), codes.size(), c.min_code_size, back.data(), back.size()));
    EXPECT_EQ(back, c.indices);
  }
}

// The data of the project's own GIF writer for test pictures, with the dictionary cleared when
// full or kept full: the reader takes both, as GIF readers must.
TEST(GifLzw, ReadsAnotherWritersCodes) {
  const std::vector<uint8_t> indices = Noise(50000, 256);
  for (bool clear_when_full : {true, false}) {
    SCOPED_TRACE(clear_when_full ? "cleared when full" : "kept full");
    const std::vector<uint8_t> data = tools::EncodeGifData(indices, 8, 200, clear_when_full);
    std::vector<uint8_t> codes;  // without the code size byte and the sub-block lengths
    for (size_t at = 1; at < data.size() && data[at] != 0; at += data[at] + 1) {
      codes.insert(codes.end(), data.begin() + long(at) + 1,
                   data.begin() + long(at) + 1 + data[at]);
    }
    std::vector<uint8_t> back(indices.size());
    ASSERT_TRUE(LzwDecode(codes.data(), codes.size(), 8, back.data(), back.size()));
    EXPECT_EQ(back, indices);
  }
}

TEST(GifLzw, RepetitionIsCompressed) {
  const std::vector<uint8_t> flat(64000, 9);
  EXPECT_LT(LzwEncode(flat.data(), flat.size(), 8).size(), 1000u);
}

TEST(GifLzw, DamagedDataIsRefused) {
  const std::vector<uint8_t> indices = Ramp(20000);
  const std::vector<uint8_t> codes = LzwEncode(indices.data(), indices.size(), 8);
  std::vector<uint8_t> out(indices.size());
  EXPECT_FALSE(LzwDecode(codes.data(), codes.size() / 2, 8, out.data(), out.size()))
      << "ends early";
  // After the clear code (256, 9 bits), a code far beyond the dictionary.
  const uint8_t beyond[] = {0x00, 0xFF, 0xFF, 0x07};
  EXPECT_FALSE(LzwDecode(beyond, sizeof beyond, 8, out.data(), out.size()));
  // An end code before the picture is complete.
  const std::vector<uint8_t> short_codes = LzwEncode(indices.data(), 10, 8);
  EXPECT_FALSE(LzwDecode(short_codes.data(), short_codes.size(), 8, out.data(), out.size()));
}

}  // namespace
}  // namespace vistrel::host
