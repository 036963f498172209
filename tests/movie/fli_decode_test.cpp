// The FLI chunk decoders against pictures and palettes made by the project's FLI writer, and
// against hand-made chunks that show the sign conventions and the refusal of damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "lib/fli_writer.h"
#include "movie/decode.h"
#include "platform/pc.h"

namespace vistrel {
namespace {

using tools::Bytes;

// A bare emulated PC whose A000h segment is exactly the 64,000-byte screen, so a decoder that
// wrote past it would be caught by AddressSanitizer rather than go unseen.
class FliDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.map_region(0xA0000, FLI_SCREEN_BYTES, screen_.data(), "screen");
    platform::install(&pc_);
  }
  void TearDown() override { platform::install(nullptr); }

  platform::Pc pc_;
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(FLI_SCREEN_BYTES, 0);
};

// Pictures that exercise runs, literals, long unchanged gaps and changes at the screen's edges.
Bytes Noise(unsigned seed) {
  std::mt19937 rng(seed);
  Bytes p(FLI_SCREEN_BYTES);
  for (auto& b : p) b = uint8_t(rng());
  return p;
}
Bytes Stripes() {
  Bytes p(FLI_SCREEN_BYTES);
  for (int i = 0; i < FLI_SCREEN_BYTES; i++) p[i] = uint8_t((i % 320) / 7 * 3 + (i / 320) % 2);
  return p;
}
Bytes Flat(uint8_t v) {
  return Bytes(FLI_SCREEN_BYTES, v);
}
Bytes Sparse(const Bytes& base, unsigned seed) {
  Bytes p = base;
  std::mt19937 rng(seed);
  for (int i = 0; i < 300; i++) p[rng() % FLI_SCREEN_BYTES] ^= uint8_t(1 + rng() % 255);
  p[0] ^= 0x55;                                          // first pixel of the screen
  p[FLI_SCREEN_BYTES - 1] ^= 0x55;                       // last pixel of the screen
  for (int x = 20; x < 300; x++) p[150 * 320 + x] = 77;  // a long run across a line
  return p;
}

TEST_F(FliDecodeTest, BrunRebuildsEveryPicture) {
  for (const Bytes& picture : {Noise(1), Stripes(), Flat(0), Flat(200), Sparse(Stripes(), 2)}) {
    std::fill(screen_.begin(), screen_.end(), 0xCD);
    Bytes data = tools::BrunData(picture.data());
    ASSERT_EQ(DecodeFLI_Brun(data.data(), uint32_t(data.size())), 1);
    EXPECT_EQ(screen_, picture);
  }
}

TEST_F(FliDecodeTest, LcTurnsOnePictureIntoTheNext) {
  struct Case {
    Bytes before, after;
  };
  Bytes stripes = Stripes();
  std::vector<Case> cases = {
      {stripes, Sparse(stripes, 3)},
      {Noise(4), Noise(5)},
      {Flat(9), Sparse(Flat(9), 6)},
      {stripes, stripes},  // nothing changed: no line is touched
  };
  for (const Case& c : cases) {
    screen_ = c.before;
    Bytes data = tools::LcData(c.before.data(), c.after.data());
    ASSERT_EQ(DecodeFLI_LC(data.data(), uint32_t(data.size())), 1);
    EXPECT_EQ(screen_, c.after);
  }
}

// Line skip, column skips, a literal (positive count) and a run (negative count); the lines
// around the ones named stay as they were. BRUN's signs are the other way round.
TEST_F(FliDecodeTest, LcAndBrunSignsAreOpposite) {
  std::fill(screen_.begin(), screen_.end(), 0xAA);
  const Bytes lc = {2, 0,           2, 0,     // skip 2 lines, 2 lines follow
                    2,                        // line 2: two packets
                    5, 3,           1, 2, 3,  // skip 5 columns, 3 literals
                    2, uint8_t(-4), 9,        // skip 2 more, 4 times 9
                    0};                       // line 3 unchanged
  ASSERT_EQ(DecodeFLI_LC(lc.data(), uint32_t(lc.size())), 1);
  Bytes expected(FLI_SCREEN_BYTES, 0xAA);
  const uint8_t line2[] = {1, 2, 3, 0xAA, 0xAA, 9, 9, 9, 9};
  std::memcpy(&expected[2 * 320 + 5], line2, sizeof line2);
  EXPECT_EQ(screen_, expected);

  // BRUN: a positive count repeats one byte, a negative one copies literals; the write
  // position runs on from line to line.
  Bytes brun;
  for (int line = 0; line < 200; line++) {
    Bytes packets = {5, 2, 7, uint8_t(-3), 4, 5, 6, 127, 1, 127, 1, 61, 8};
    brun.insert(brun.end(), packets.begin(), packets.end());
  }
  ASSERT_EQ(DecodeFLI_Brun(brun.data(), uint32_t(brun.size())), 1);
  Bytes line(320, 1);
  line[0] = line[1] = 7;
  line[2] = 4, line[3] = 5, line[4] = 6;
  std::fill(line.begin() + 259, line.end(), 8);
  for (int y = 0; y < 200; y++) {
    ASSERT_TRUE(std::equal(line.begin(), line.end(), screen_.begin() + y * 320)) << "line " << y;
  }
}

TEST_F(FliDecodeTest, ColorPacketsSkipAndCount) {
  Bytes original(768);
  for (int i = 0; i < 768; i++) original[i] = uint8_t(i % 64);
  Bytes entries10and11 = {1, 2, 3, 4, 5, 6};
  Bytes whole(768);
  for (int i = 0; i < 768; i++) whole[i] = uint8_t(63 - i % 64);

  struct Case {
    const char* name;
    Bytes data;
    Bytes expected;
  };
  Bytes partial = original;
  std::copy(entries10and11.begin(), entries10and11.end(), partial.begin() + 30);
  Bytes two_packets = original;
  two_packets[0] = 7, two_packets[1] = 8, two_packets[2] = 9;
  two_packets[255 * 3] = 10, two_packets[255 * 3 + 1] = 11, two_packets[255 * 3 + 2] = 12;
  std::vector<Case> cases = {
      {"no packets", {0, 0}, original},
      {"skip 10 count 2", tools::ColorData({{10, entries10and11}}), partial},
      {"count 0 is all 256", tools::ColorData({{0, whole}}), whole},
      {"skips add up", tools::ColorData({{0, {7, 8, 9}}, {254, {10, 11, 12}}}), two_packets},
      {"delta of two palettes", tools::ColorDelta(original.data(), partial.data()), partial},
  };
  for (const Case& c : cases) {
    Bytes palette = original;
    ASSERT_EQ(DecodeFLI_Color(c.data.data(), uint32_t(c.data.size()), palette.data()), 1) << c.name;
    EXPECT_EQ(palette, c.expected) << c.name;
  }
}

// Damaged chunks are refused: nothing is read past the chunk's data (each case's data is its
// own allocation, so an overread shows under AddressSanitizer) and nothing written off screen.
TEST_F(FliDecodeTest, DamagedChunksAreRefused) {
  Bytes long_lines;  // 3 x 127 pixels a line: the picture runs past the screen's end
  for (int line = 0; line < 200; line++) {
    Bytes packets = {3, 127, 1, 127, 2, 127, 3};
    long_lines.insert(long_lines.end(), packets.begin(), packets.end());
  }
  Bytes brun_ok = tools::BrunData(Stripes().data());
  Bytes brun_cut(brun_ok.begin(), brun_ok.end() - 1);
  Bytes lc_cut = tools::LcData(Flat(0).data(), Noise(7).data());
  lc_cut.resize(lc_cut.size() / 2);

  struct Case {
    const char* name;
    int (*decode)(const uint8_t*, uint32_t);
    Bytes data;
  };
  std::vector<Case> cases = {
      {"BRUN past the screen", DecodeFLI_Brun, long_lines},
      {"BRUN data cut short", DecodeFLI_Brun, brun_cut},
      {"BRUN empty", DecodeFLI_Brun, {}},
      {"LC line below the screen", DecodeFLI_LC, {199, 0, 2, 0, 0, 1, 0, uint8_t(-2), 5}},
      {"LC column skip past the end",
       DecodeFLI_LC,
       {199, 0, 1, 0, 2, 255, uint8_t(-128), 1, 255, 3, 1, 2, 3}},
      {"LC literal cut short", DecodeFLI_LC, {0, 0, 1, 0, 1, 0, 10, 1, 2}},
      {"LC data cut short", DecodeFLI_LC, lc_cut},
      {"LC header cut short", DecodeFLI_LC, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    Bytes data = c.data;
    EXPECT_EQ(c.decode(data.data(), uint32_t(data.size())), 0) << c.name;
  }

  struct ColorCase {
    const char* name;
    Bytes data;
  };
  std::vector<ColorCase> color_cases = {
      {"entries past 256", {1, 0, 250, 10, 1, 2, 3}},
      {"skip past 256 after a full packet", tools::ColorData({{0, Bytes(768, 1)}, {0, {1, 2, 3}}})},
      {"packet cut short", {1, 0, 0, 2, 1, 2, 3, 4}},
      {"packet count beyond the data", {2, 0, 0, 1, 1, 2, 3}},
  };
  for (const ColorCase& c : color_cases) {
    Bytes palette(768, 0);
    Bytes data = c.data;
    EXPECT_EQ(DecodeFLI_Color(data.data(), uint32_t(data.size()), palette.data()), 0) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
