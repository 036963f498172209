// The GIF reader on pictures made by the project's GIF writer.
#include <algorithm>
#include <cstring>

#include "image/picture_fixture.h"
#include "lib/gif_writer.h"

namespace vistrel::test {
namespace {

using tools::GifFrame;
using tools::GifPicture;
using tools::GifStats;
using tools::WriteGif;

GifPicture OneImage(uint16_t w, uint16_t h, std::vector<uint8_t> pixels) {
  GifPicture p;
  p.width = w;
  p.height = h;
  p.global_palette = RampPalette(256);
  GifFrame f;
  f.width = w;
  f.height = h;
  f.pixels = std::move(pixels);
  p.frames.push_back(f);
  return p;
}

class GifReaderTest : public PictureReaderTest {
 protected:
  ReadResult Read(const GifPicture& p, GifStats* stats = nullptr) {
    return ReadPicture(ReadGIF, dir.write("t.gif", WriteGif(p, stats)));
  }
};

// Every way the LZW stream can be laid out must give back the same pixels: code sizes from the
// smallest to 12 bits, sub-blocks of any length (a code then spans several of them), a table
// that fills up and is cleared, and one that fills up and is used as it stands.
struct LzwCase {
  const char* what;
  uint8_t min_code_size;
  int sub_block_size;
  bool clear_when_full;
  uint16_t width, height;
  bool expect_full_table;
};

class GifLzwTest : public GifReaderTest, public ::testing::WithParamInterface<LzwCase> {};

TEST_P(GifLzwTest, DecodesToTheWrittenPixels) {
  const LzwCase& c = GetParam();
  GifPicture p =
      OneImage(c.width, c.height, NoisePixels(size_t(c.width) * c.height, 7, 1 << c.min_code_size));
  p.min_code_size = c.min_code_size;
  p.sub_block_size = c.sub_block_size;
  p.clear_when_full = c.clear_when_full;
  p.global_palette = RampPalette(256);
  GifStats stats;
  ReadResult r = Read(p, &stats);
  ASSERT_EQ(r.code, -1) << c.what;
  EXPECT_EQ(r.width, c.width);
  EXPECT_EQ(r.height, c.height);
  EXPECT_EQ(r.pixels, p.frames[0].pixels) << c.what;
  if (c.expect_full_table) {
    EXPECT_EQ(stats.max_code_size, 12) << "the fixture must reach 12-bit codes";
    if (c.clear_when_full)
      EXPECT_GT(stats.clear_codes, 0) << "the fixture must fill the table and clear it";
    else
      EXPECT_GT(stats.full_table_codes, 0) << "the fixture must go on with a full table";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, GifLzwTest,
    ::testing::Values(LzwCase{"8-bit, 255-byte blocks", 8, 255, true, 61, 37, false},
                      LzwCase{"2-bit codes", 2, 255, true, 33, 20, false},
                      LzwCase{"5-bit codes", 5, 255, true, 50, 50, false},
                      LzwCase{"table filled and cleared", 8, 255, true, 160, 120, true},
                      LzwCase{"table filled, no clear code", 8, 255, false, 160, 120, true},
                      LzwCase{"one-byte sub-blocks", 8, 1, true, 160, 120, true},
                      LzwCase{"two-byte sub-blocks", 8, 2, false, 160, 120, true},
                      LzwCase{"seven-byte sub-blocks", 8, 7, true, 64, 64, false},
                      LzwCase{"254-byte sub-blocks", 8, 254, true, 64, 64, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(GifReaderTest, LongRunsGrowTheCodeSizeAndDecode) {
  // One colour: ever longer strings, the code size climbs through 10, 11 and 12 bits.
  GifPicture p = OneImage(1024, 700, std::vector<uint8_t>(1024 * 700, 0xA5));
  GifStats stats;
  ReadResult r = Read(p, &stats);
  ASSERT_EQ(r.code, -1);
  EXPECT_GE(stats.max_code_size, 10);
  EXPECT_EQ(r.pixels, p.frames[0].pixels);
}

TEST_F(GifReaderTest, InterlacedRowsLandInDisplayOrder) {
  // Heights that end in each of the four passes, including ones too short for later passes.
  for (uint16_t h : {1, 2, 3, 5, 8, 9, 19, 32}) {
    std::vector<uint8_t> px(size_t(13) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i / 13 * 16 + i % 13);
    GifPicture p = OneImage(13, h, px);
    p.frames[0].interlace = true;
    ReadResult r = Read(p);
    ASSERT_EQ(r.code, -1) << "height " << h;
    EXPECT_EQ(r.pixels, px) << "height " << h;
  }
}

TEST_F(GifReaderTest, ImagesAtOffsetsShareTheScreenAndTheLastTableIsThePalette) {
  GifPicture p;
  p.width = 40;
  p.height = 30;
  p.gif89 = true;  // extensions in front of the images are passed over
  p.global_palette = RampPalette(256);
  GifFrame back;
  back.width = 40;
  back.height = 30;
  back.pixels.assign(40 * 30, 1);
  GifFrame inner;
  inner.left = 5;
  inner.top = 7;
  inner.width = 10;
  inner.height = 8;
  inner.pixels = NoisePixels(80, 3, 4);
  inner.local_palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  inner.interlace = true;
  GifFrame overhang;  // reaches past the right and bottom edges: the outside is dropped
  overhang.left = 36;
  overhang.top = 27;
  overhang.width = 6;
  overhang.height = 5;
  overhang.pixels.assign(30, 2);
  p.frames = {back, inner, overhang};
  ReadResult r = Read(p);
  ASSERT_EQ(r.code, -1);
  std::vector<uint8_t> want(40 * 30, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) want[(7 + y) * 40 + 5 + x] = inner.pixels[y * 10 + x];
  for (int y = 27; y < 30; ++y)
    for (int x = 36; x < 40; ++x) want[y * 40 + x] = 2;
  EXPECT_EQ(r.pixels, want);
  // The local table of four entries replaced the first twelve bytes only.
  std::vector<uint8_t> palette = DacPalette(p.global_palette);
  std::vector<uint8_t> local = DacPalette(inner.local_palette);
  std::copy(local.begin(), local.end(), palette.begin());
  EXPECT_EQ(r.palette, palette);
}

TEST_F(GifReaderTest, ColourTablesOnlyReplaceTheEntriesTheyHold) {
  // A 16-entry global table changes 48 bytes; without any table the palette stays as it was.
  for (int entries : {16, 0}) {
    std::memset(work_buffer, 33, 768);
    GifPicture p = OneImage(4, 4, std::vector<uint8_t>(16, 3));
    p.global_palette = entries ? RampPalette(entries) : std::vector<uint8_t>{};
    ReadResult r = Read(p);
    ASSERT_EQ(r.code, -1);
    std::vector<uint8_t> want(768, 33);
    std::vector<uint8_t> dac = DacPalette(p.global_palette);
    std::copy(dac.begin(), dac.end(), want.begin());
    EXPECT_EQ(r.palette, want) << entries << " entries";
  }
}

TEST_F(GifReaderTest, DataEndingWithoutEndCodeStopsAtTheTerminator) {
  // 4x1 screen, four colours; codes (3 bits): clear, 1, 1, 1, and then the block terminator
  // where the end code should have been.
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '7', 'a', 4, 0, 1, 0, 0x81, 0, 0};
  std::vector<uint8_t> table = RampPalette(4);
  f.insert(f.end(), table.begin(), table.end());
  f.insert(f.end(), {0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2, 2, 0x4C, 0x02, 0, 0x3B});
  ReadResult r = ReadPicture(ReadGIF, dir.write("noend.gif", f));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(std::vector<uint8_t>(r.pixels.begin(), r.pixels.begin() + 3),
            (std::vector<uint8_t>{1, 1, 1}));
}

// Encoders may leave bytes after the end code: in its own sub-block (any number, even enough to
// fill the bit store and more) and in further sub-blocks before the terminator. The picture
// shows and the blocks after it are still read (a second image lands beside the first).
struct PaddingCase {
  const char* what;
  int in_last_block;             // bytes added to the sub-block holding the end code
  std::vector<int> more_blocks;  // sizes of further sub-blocks before the terminator
};

class GifPaddingTest : public GifReaderTest, public ::testing::WithParamInterface<PaddingCase> {};

// The data of one image with the padding of `c`; the padding bytes look like block introducers.
std::vector<uint8_t> PaddedData(const std::vector<uint8_t>& pixels, const PaddingCase& c) {
  std::vector<uint8_t> d = tools::EncodeGifData(pixels, 8, 255, true);
  size_t last = 1;  // the size byte of the last data sub-block
  for (size_t i = 1; d[i] != 0; i += d[i] + 1u) last = i;
  d.pop_back();  // the terminator, put back below
  EXPECT_LE(d[last] + c.in_last_block, 255) << c.what;
  d[last] = uint8_t(d[last] + c.in_last_block);
  d.insert(d.end(), size_t(c.in_last_block), 0x2C);
  for (int n : c.more_blocks) {
    d.push_back(uint8_t(n));
    d.insert(d.end(), size_t(n), 0x3B);
  }
  d.push_back(0);
  return d;
}

TEST_P(GifPaddingTest, DataAfterTheEndCodeIsPassedOver) {
  const PaddingCase& c = GetParam();
  const std::vector<uint8_t> left = NoisePixels(64, 1), right = NoisePixels(64, 2);
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '7', 'a', 16, 0, 8, 0, 0x87, 0, 0};
  const std::vector<uint8_t> table = RampPalette(256);
  f.insert(f.end(), table.begin(), table.end());
  for (uint8_t x : {0, 8}) {
    f.insert(f.end(), {0x2C, x, 0, 0, 0, 8, 0, 8, 0, 0});
    const std::vector<uint8_t> d = PaddedData(x == 0 ? left : right, c);
    f.insert(f.end(), d.begin(), d.end());
  }
  f.push_back(0x3B);
  const ReadResult r = ReadPicture(ReadGIF, dir.write("padded.gif", f));
  ASSERT_EQ(r.code, -1) << c.what;
  for (size_t y = 0; y < 8; ++y) {
    EXPECT_TRUE(
        std::equal(left.begin() + y * 8, left.begin() + y * 8 + 8, r.pixels.begin() + y * 16))
        << c.what << " row " << y;
    EXPECT_TRUE(
        std::equal(right.begin() + y * 8, right.begin() + y * 8 + 8, r.pixels.begin() + y * 16 + 8))
        << c.what << " row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Padding, GifPaddingTest,
                         ::testing::Values(PaddingCase{"one byte", 1, {}},
                                           PaddingCase{"eight bytes", 8, {}},
                                           PaddingCase{"a hundred bytes", 100, {}},
                                           PaddingCase{"further sub-blocks", 20, {1, 255, 7}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Found by the fuzzer: strings copied from just before their place, where a word read from near
// the source's end reaches into the word being written. The fuzz build's AddressSanitizer
// reported the copy of overlapping ranges (the compilers of the other builds turn the word copy
// into plain moves, so only that build sees it; the fuzz runs replay this file from the kept
// corpus). The image data stops long before the 100x100 picture is complete.
TEST_F(GifReaderTest, StringsCopiedFromJustBeforeTheirPlace) {
  const std::vector<uint8_t> f = {
      0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x64, 0x00, 0x64, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x09, 0x00, 0x00, 0x64, 0x00, 0xa5, 0x00, 0x00, 0x08,
      0xa1, 0x00, 0x01, 0x08, 0x1c, 0x48, 0xb0, 0xa0, 0x1e, 0xc1, 0x83, 0x08, 0x13, 0x2a, 0x5c,
      0xc8, 0xb0, 0xa1, 0xc3, 0x87, 0x10, 0x23, 0x4a, 0x9c, 0x58, 0xac, 0xd9, 0xb3, 0x68, 0xd3,
      0xaa, 0x5d, 0xcb, 0xb6, 0xad, 0xdb, 0xb7, 0x70, 0x78, 0xf3, 0xea, 0x40, 0x00, 0x3b};
  const ReadResult r = ReadPicture(ReadGIF, dir.write("overlap.gif", f));
  EXPECT_EQ(r.code, 13);
}

// Every error the reader can meet, each with its code.
struct GifError {
  const char* what;
  std::vector<uint8_t> (*make)();
  int code;
};

std::vector<uint8_t> Valid() {
  return WriteGif(OneImage(8, 8, NoisePixels(64, 1)));
}
std::vector<uint8_t> Cut(size_t keep) {
  std::vector<uint8_t> f = Valid();
  f.resize(keep);
  return f;
}

class GifErrorTest : public GifReaderTest, public ::testing::WithParamInterface<GifError> {};

TEST_P(GifErrorTest, EndsWithItsCode) {
  const GifError& e = GetParam();
  ReadResult r = ReadPicture(ReadGIF, dir.write("bad.gif", e.make()));
  EXPECT_EQ(r.code, e.code) << e.what;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, GifErrorTest,
    ::testing::Values(
        GifError{"short header", [] { return Cut(4); }, ERR_GIF_EOF},
        GifError{"short screen descriptor", [] { return Cut(9); }, ERR_GIF_EOF},
        GifError{"short colour table", [] { return Cut(13 + 300); }, ERR_GIF_EOF},
        GifError{"short image descriptor", [] { return Cut(13 + 768 + 5); }, ERR_GIF_EOF},
        GifError{"short image data", [] { return Cut(13 + 768 + 10 + 3); }, ERR_GIF_EOF},
        GifError{"no trailer", [] { return Cut(Valid().size() - 1); }, ERR_GIF_EOF},
        GifError{"short extension",
                 [] {
                   GifPicture p = OneImage(8, 8, NoisePixels(64, 1));
                   p.gif89 = true;
                   std::vector<uint8_t> f = WriteGif(p);
                   f.resize(13 + 768 + 6);
                   return f;
                 },
                 ERR_GIF_EOF},
        GifError{"not a GIF",
                 [] {
                   std::vector<uint8_t> f = Valid();
                   f[0] = 'J';
                   return f;
                 },
                 ERR_GIF_CORRUPT},
        GifError{"unknown block",
                 [] {
                   std::vector<uint8_t> f = Valid();
                   f[13 + 768] = 0x44;
                   return f;
                 },
                 ERR_GIF_CORRUPT},
        GifError{"code size beyond 12 bits",
                 [] {
                   std::vector<uint8_t> f = Valid();
                   f[13 + 768 + 10] = 12;
                   return f;
                 },
                 ERR_GIF_CORRUPT},
        GifError{"screen too large for memory",
                 [] {
                   GifPicture p = OneImage(8, 8, NoisePixels(64, 1));
                   p.width = 16000;
                   p.height = 8000;
                   return WriteGif(p);
                 },
                 ERR_TOO_LARGE},
        GifError{"screen beyond any memory",
                 [] {
                   GifPicture p = OneImage(8, 8, NoisePixels(64, 1));
                   p.width = 65535;
                   p.height = 65535;
                   return WriteGif(p);
                 },
                 ERR_TOO_LARGE}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(GifReaderTest, ErrorMessageNamesTheFile) {
  std::string path = dir.write("short.gif", Cut(20));
  ReadResult r = ReadPicture(ReadGIF, path);
  ASSERT_EQ(r.code, ERR_GIF_EOF);
  EXPECT_NE(machine.console_output().find("Unexpected End of File: " + path + "\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vistrel::test
