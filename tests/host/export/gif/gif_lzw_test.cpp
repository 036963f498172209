// The export's LZW coder: what it writes reads back the same, across code widths growing to 12
// bits, a full dictionary kept and the dictionary cleared wherever it is told; a choice of two
// indices is taken where it codes shorter; damaged data is refused, never overrun.
#include "host/export/gif/gif_lzw.h"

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

// How many dictionaries a stream uses: one per clear code, the codes read at the widths the
// reader reads them at.
size_t Dictionaries(const std::vector<uint8_t>& codes, int min_code_size) {
  const uint32_t clear = 1u << min_code_size;
  size_t dictionaries = 0, in = 0;
  uint32_t buffer = 0, next = clear + 2;
  int filled = 0, bits = min_code_size + 1;
  bool first = true;
  for (;;) {
    while (filled < bits) {
      if (in == codes.size()) return dictionaries;
      buffer |= uint32_t(codes[in++]) << filled;
      filled += 8;
    }
    const uint32_t code = buffer & ((1u << bits) - 1);
    buffer >>= bits;
    filled -= bits;
    if (code == clear + 1) return dictionaries;
    if (code == clear) {
      ++dictionaries;
      bits = min_code_size + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (!first && next < 4096 && ++next == (1u << bits) && bits < 12) ++bits;
    first = false;
  }
}

// The codes of another writer's image data, without its code size byte and sub-block lengths.
std::vector<uint8_t> CodesOf(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> codes;
  for (size_t at = 1; at < data.size() && data[at] != 0; at += data[at] + 1) {
    codes.insert(codes.end(), data.begin() + long(at) + 1, data.begin() + long(at) + 1 + data[at]);
  }
  return codes;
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
    const std::vector<uint8_t> codes = CodesOf(data);
    std::vector<uint8_t> back(indices.size());
    ASSERT_TRUE(LzwDecode(codes.data(), codes.size(), 8, back.data(), back.size()));
    EXPECT_EQ(back, indices);
  }
}

TEST(GifLzw, ClearsGoWhereTheyAreToldAndReadBack) {
  const std::vector<uint8_t> ramp = Ramp(640 * 480);
  const std::vector<uint8_t> noise = Noise(60000, 256);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& indices;
    LzwClears clears;
    size_t dictionaries;
  } cases[] = {
      {"none: one dictionary, kept once full", ramp, {}, 1},
      {"while the codes are still 9 and 10 bits wide", ramp, {300, 700, 1500}, 4},
      {"where the codes widen", noise, {255, 511, 767, 1791, 2047}, 6},
      {"a full dictionary cleared", noise, {20000, 40000}, 3},
      {"at the start and past the end: no clear of its own", ramp, {0, 640 * 480 + 5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> codes =
        LzwEncodeWith(c.indices.data(), c.indices.size(), 8, c.clears);
    std::vector<uint8_t> back(c.indices.size(), 0xEE);
    ASSERT_TRUE(LzwDecode(codes.data(), codes.size(), 8, back.data(), back.size()));
    EXPECT_EQ(back, c.indices);
    EXPECT_EQ(Dictionaries(codes, 8), c.dictionaries);
  }
}

// The search's clears, used again, give the same stream; and it codes a picture that changes
// from smooth to noisy shorter than clearing each time the dictionary fills, as other writers do.
TEST(GifLzw, TheSearchedClearsGiveTheShortestStream) {
  const std::vector<uint8_t> indices = RampThenNoise();
  LzwClears clears;
  const std::vector<uint8_t> searched = LzwEncode(indices.data(), indices.size(), 8, &clears);
  EXPECT_FALSE(clears.empty());
  EXPECT_EQ(LzwEncodeWith(indices.data(), indices.size(), 8, clears), searched);
  const std::vector<uint8_t> cleared_when_full =
      CodesOf(tools::EncodeGifData(indices, 8, 255, true));
  EXPECT_LT(searched.size(), cleared_when_full.size());
  EXPECT_LT(searched.size(), LzwEncodeWith(indices.data(), indices.size(), 8, {}).size());
}

// Where another index may stand (a pixel that stayed, which may be transparent or keep its own
// index), the stream says one of the two, and takes the one that makes longer strings.
TEST(GifLzw, AChoiceOfTwoIndicesReadsBackAsOneOfThem) {
  // Noise where every other pixel may also be 0, and where every pixel may.
  const std::vector<uint8_t> spotted = Noise(50000, 16);
  std::vector<uint8_t> half_zero = spotted, zero(spotted.size(), 0);
  for (size_t i = 0; i < half_zero.size(); i += 2) half_zero[i] = 0;
  // And noise where half the pixels may take the index of the pixel before.
  std::vector<uint8_t> noise = Noise(40000, 16), noise_other = noise;
  for (size_t i = 1; i < noise.size(); i += 2) noise_other[i] = noise[i - 1];
  struct Case {
    const char* name;
    const std::vector<uint8_t>& indices;
    const std::vector<uint8_t>& other;
  } cases[] = {{"every other pixel may be 0", spotted, half_zero},
               {"every pixel may be 0", spotted, zero},
               {"every other pixel may repeat the one before", noise, noise_other}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> plain = LzwEncode(c.indices.data(), c.indices.size(), 4);
    const std::vector<uint8_t> chosen =
        LzwEncode(c.indices.data(), c.indices.size(), 4, nullptr, c.other.data());
    EXPECT_LT(chosen.size(), plain.size());
    std::vector<uint8_t> back(c.indices.size());
    ASSERT_TRUE(LzwDecode(chosen.data(), chosen.size(), 4, back.data(), back.size()));
    for (size_t i = 0; i < back.size(); ++i) {
      ASSERT_TRUE(back[i] == c.indices[i] || back[i] == c.other[i]) << "at " << i;
    }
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
