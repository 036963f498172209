// The export's file: its screen, its frames' delays against the emulated time line, the loop
// extension, and what happens when nothing was shown. Pictures are checked by independent
// readers in tests/e2e/gif_export_test.cpp.
#include "host/export/gif/gif_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "host/export/gif/gif_lzw.h"
#include "support/test_machine.h"

namespace vistrel::host {
namespace {

Picture Flat(uint16_t width, uint16_t height, uint8_t shade) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3, shade)};
  p.rgb[0] = uint8_t(255 - shade);  // two colours
  return p;
}

// 16x16 pixels of 256 colours.
Picture Rainbow() {
  Picture p{16, 16, {}};
  for (int i = 0; i < 256; ++i) p.rgb.insert(p.rgb.end(), {uint8_t(i), uint8_t(255 - i), 7});
  return p;
}

// What a reader of the file's blocks finds.
struct Walk {
  bool complete = false;  // ends with the trailer, every block where it should be
  uint16_t width = 0, height = 0;
  bool loops = false;
  std::vector<uint32_t> delays;  // 1/100 s
  std::vector<bool> local_table;
  struct Rect {
    uint16_t left, top, width, height;
    bool operator==(const Rect&) const = default;
  };
  std::vector<Rect> rects;
  std::vector<bool> transparent;
  std::vector<int> transparent_index;  // -1: none
  std::vector<size_t> data;            // bytes of LZW codes
  // Where in the file each frame's colour table (the global one where it has none) and its code
  // size, followed by its blocks of codes, are.
  std::vector<size_t> table_at, codes_at;
};

Walk WalkGif(const std::vector<uint8_t>& f) {
  Walk w;
  if (f.size() < 13 || std::string(f.begin(), f.begin() + 6) != "GIF89a") return w;
  w.width = uint16_t(f[6] | f[7] << 8);
  w.height = uint16_t(f[8] | f[9] << 8);
  size_t at = 13;
  const size_t global_at = at;
  if (f[10] & 0x80) at += size_t(3) << ((f[10] & 7) + 1);
  auto skip_blocks = [&f](size_t& p) {
    while (p < f.size() && f[p] != 0) p += f[p] + 1;
    return p++ < f.size();
  };
  while (at < f.size()) {
    const uint8_t kind = f[at++];
    if (kind == 0x3B) {
      w.complete = at == f.size();
      return w;
    }
    if (kind == 0x21 && at + 1 < f.size()) {
      const uint8_t label = f[at++];
      if (label == 0xF9 && at + 4 < f.size()) {
        w.delays.push_back(f[at + 2] | f[at + 3] << 8);
        w.transparent.push_back(f[at + 1] & 1);
        w.transparent_index.push_back(f[at + 1] & 1 ? f[at + 4] : -1);
      }
      if (label == 0xFF &&
          std::string(f.begin() + long(at) + 1, f.begin() + long(at) + 12) == "NETSCAPE2.0") {
        w.loops = true;
      }
      if (!skip_blocks(at)) return w;
    } else if (kind == 0x2C && at + 10 < f.size()) {
      const uint8_t packed = f[at + 8];
      auto word = [&f, at](size_t k) { return uint16_t(f[at + k] | f[at + k + 1] << 8); };
      w.rects.push_back({word(0), word(2), word(4), word(6)});
      w.local_table.push_back(packed & 0x80);
      at += 9;
      w.table_at.push_back(packed & 0x80 ? at : global_at);
      if (packed & 0x80) at += size_t(3) << ((packed & 7) + 1);
      w.codes_at.push_back(at);
      ++at;  // the code size
      const size_t data_at = at;
      if (!skip_blocks(at)) return w;
      w.data.push_back(at - data_at);
    } else {
      return w;
    }
  }
  return w;
}

// Each frame as a reader composes it (every frame left in place, as the export writes them):
// RGB24 of the whole screen. Empty when the file cannot be read that far.
std::vector<std::vector<uint8_t>> ComposeGif(const std::vector<uint8_t>& f) {
  const Walk w = WalkGif(f);
  if (!w.complete || w.transparent_index.size() != w.rects.size()) return {};
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> screen(size_t(w.width) * w.height * 3, 0);
  for (size_t k = 0; k < w.rects.size(); ++k) {
    const Walk::Rect& r = w.rects[k];
    size_t at = w.codes_at[k];
    const int code_size = f[at++];
    std::vector<uint8_t> data;
    for (; f[at] != 0; at += f[at] + 1)
      data.insert(data.end(), f.begin() + long(at) + 1, f.begin() + long(at) + 1 + f[at]);
    std::vector<uint8_t> indices(size_t(r.width) * r.height);
    if (!LzwDecode(data.data(), data.size(), code_size, indices.data(), indices.size())) return {};
    const uint8_t* table = &f[w.table_at[k]];
    for (size_t i = 0; i < indices.size(); ++i) {
      if (indices[i] == w.transparent_index[k]) continue;
      const size_t x = r.left + i % r.width, y = r.top + i / r.width;
      std::copy_n(&table[indices[i] * 3], 3, &screen[(y * w.width + x) * 3]);
    }
    frames.push_back(screen);
  }
  return frames;
}

class GifExportFile : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string path_ = dir_.path("show.gif");
};

TEST_F(GifExportFile, DelaysFollowTheTimeLineWithoutDriftingAndNoneIsTooShort) {
  // Retraces at 70 Hz fall between hundredths: rounding each delay alone would drift by up to
  // 4 ms a frame; rounded on the running total the show stays within 5 ms however long it is.
  // A picture of one retrace (14 ms) is too short for a delay of its own: the next one takes
  // its place, from at most 5 ms before its own time, so that each frame starts within 10 ms
  // before (5 after) a picture of the show.
  const double retrace_ms = 1000.0 / 70;
  const uint64_t start_ns = 123'456'789;
  std::vector<double> times_ms;
  {
    GifExport gif(path_);
    double ms = 0;
    for (int i = 0; i < 2000; ++i) {
      ms += retrace_ms * (i % 3 == 2 ? 2 : 1);  // now and then a retrace is skipped
      times_ms.push_back(ms);
      gif.add(Flat(4, 4, uint8_t(i % 2 ? 10 : 20)), start_ns + uint64_t(std::llround(ms * 1e6)));
    }
    times_ms.push_back(times_ms.back() + 1234.0);
    ASSERT_TRUE(gif.finish(start_ns + uint64_t(std::llround(times_ms.back() * 1e6)), true));
  }
  const Walk w = WalkGif(dir_.read("show.gif"));
  ASSERT_TRUE(w.complete);
  ASSERT_GT(w.delays.size(), 500u);
  ASSERT_LT(w.delays.size(), 2000u) << "pictures of one retrace are merged";
  // The first picture, of one retrace, gives its place to the second, from 5 ms before its
  // time: the file's time starts there.
  const double origin_ms = times_ms[1] - 5.0;
  uint64_t total_cs = 0;
  size_t picture = 1;
  for (size_t i = 0; i < w.delays.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_GE(w.delays[i], 2u);
    // The picture this frame starts with.
    const double start_ms = double(total_cs) * 10;
    while (picture + 1 < times_ms.size() && times_ms[picture] - origin_ms < start_ms - 5.0) {
      ++picture;
    }
    ASSERT_GE(start_ms, times_ms[picture] - origin_ms - 10.0) << "started early";
    ASSERT_LE(start_ms, times_ms[picture] - origin_ms + 5.0) << "started late";
    total_cs += w.delays[i];
  }
  EXPECT_NEAR(double(total_cs) * 10, times_ms.back() - origin_ms, 5.0);
  EXPECT_TRUE(w.loops);
}

// A picture shown 15 ms is merged even where the running total rounds its delay up to 2/100 s:
// kept, it would be shown a third longer than it was on the screen.
TEST_F(GifExportFile, APictureShownUnderTwoHundredthsIsMergedHoweverItsDelayRounds) {
  {
    GifExport gif(path_);
    gif.add(Flat(4, 4, 10), 0);
    // The first is shown 15 ms, which rounds from 0 to 2 hundredths: the second takes its place
    // from 10 ms (5 ms before its time, where the file's time starts) and lasts to 30 ms.
    // Before, the first was kept with 2 and the second merged.
    gif.add(Flat(4, 4, 20), 15'000'000);
    gif.add(Flat(4, 4, 30), 30'000'000);
    gif.add(Flat(4, 4, 40), 60'000'000);
    ASSERT_TRUE(gif.finish(100'000'000, false));
  }
  const Walk w = WalkGif(dir_.read("show.gif"));
  ASSERT_TRUE(w.complete);
  EXPECT_EQ(w.delays, (std::vector<uint32_t>{2, 3, 4}));
}

TEST_F(GifExportFile, TheScreenIsTheLargestPictureAndPalettesChangeLocally) {
  {
    GifExport gif(path_);
    gif.add(Flat(8, 4, 10), 0);
    gif.add(Flat(20, 6, 10), 50'000'000);  // the same colours: the global table
    gif.add(Rainbow(), 80'000'000);        // too many new colours: a table of its own
    gif.finish(100'000'000, false);
  }
  const Walk w = WalkGif(dir_.read("show.gif"));
  ASSERT_TRUE(w.complete);
  EXPECT_EQ(w.width, 20);
  EXPECT_EQ(w.height, 16);
  EXPECT_EQ(w.delays, (std::vector<uint32_t>{5, 3, 2}));
  EXPECT_EQ(w.local_table, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(w.loops) << "a show cut short plays once";
}

// Each frame is only what changed since the one before.
TEST_F(GifExportFile, FramesAreTheRectangleThatChanged) {
  Picture first = Rainbow();
  Picture moved = first;
  for (int y = 4; y < 6; ++y) {
    for (int x = 5; x < 8; ++x) moved.rgb[size_t(y * 16 + x) * 3 + 2] = 99;  // a new colour
  }
  Picture faded = moved;
  for (uint8_t& v : faded.rgb) v = uint8_t(v / 2);
  {
    GifExport gif(path_);
    gif.add(first, 0);
    gif.add(moved, 50'000'000);
    gif.add(faded, 100'000'000);
    ASSERT_TRUE(gif.finish(150'000'000, false));
  }
  const Walk w = WalkGif(dir_.read("show.gif"));
  ASSERT_TRUE(w.complete);
  ASSERT_EQ(w.rects.size(), 3u);
  EXPECT_EQ(w.rects[1], (Walk::Rect{5, 4, 3, 2}));
  // Every colour changed, no index did: a table of its own, and the picture's indices as the
  // first frame had them, compressed to the same bytes.
  EXPECT_EQ(w.rects[2], (Walk::Rect{0, 0, 16, 16}));
  EXPECT_TRUE(w.local_table[2]);
  EXPECT_FALSE(w.transparent[2]);
  EXPECT_LE(w.data[2], w.data[0] + 8);
}

TEST_F(GifExportFile, UnchangedPixelsAreTransparentWhereThatIsShorter) {
  // A frame whose changes are a scattered few inside a busy picture: as they are, the busy
  // pixels cost their codes again; transparent, they are one long run.
  Picture busy = Rainbow();
  Picture dotted = busy;
  for (int i : {0, 37, 101, 170, 255}) dotted.rgb[size_t(i) * 3 + 2] = 200;
  {
    GifExport gif(path_);
    gif.add(busy, 0);
    gif.add(dotted, 50'000'000);
    ASSERT_TRUE(gif.finish(100'000'000, false));
  }
  const Walk w = WalkGif(dir_.read("show.gif"));
  ASSERT_EQ(w.transparent.size(), 2u);
  EXPECT_FALSE(w.transparent[0]);
  EXPECT_TRUE(w.transparent[1]);
  EXPECT_LT(w.data[1], w.data[0] / 2);
}

// More colours than a table holds cannot come from one palette, but do from a palette changed
// while the beam draws the screen: the nearest ones stand in. The table's entries must still
// count the pixels that show them, or the next frame gives an entry still on the screen a
// new colour, and pixels that did not change change.
TEST_F(GifExportFile, AfterAPictureOfTooManyColoursOnlyWhatChangedChanges) {
  Picture many{32, 16, {}};  // 512 colours: (k, 0, 50) and (k, 1, 50)
  for (int i = 0; i < 512; ++i) many.rgb.insert(many.rgb.end(), {uint8_t(i), uint8_t(i >> 8), 50});
  Picture next = many;
  // The two pixels nearest to (5, 0, 50) take a colour the table has, and one pixel takes a
  // new colour: the entry they leave is the one free for it.
  const auto paint = [&next](size_t i, std::array<uint8_t, 3> colour) {
    std::copy(colour.begin(), colour.end(), &next.rgb[i * 3]);
  };
  paint(5, {10, 0, 50});
  paint(261, {10, 0, 50});
  paint(0, {0, 0, 200});
  {
    GifExport gif(path_);
    gif.add(many, 0);
    gif.add(next, 50'000'000);
    ASSERT_TRUE(gif.finish(100'000'000, false));
  }
  const std::vector<std::vector<uint8_t>> frames = ComposeGif(dir_.read("show.gif"));
  ASSERT_EQ(frames.size(), 2u);
  for (size_t i = 0; i < 512; ++i) {
    SCOPED_TRACE("pixel " + std::to_string(i));
    const bool changed = i == 0 || i == 5 || i == 261;
    const uint8_t* expected = changed ? &next.rgb[i * 3] : &frames[0][i * 3];
    EXPECT_TRUE(std::equal(expected, expected + 3, &frames[1][i * 3]));
  }
}

TEST_F(GifExportFile, AHoldLongerThanADelayCanSayRepeatsThePicture) {
  {
    GifExport gif(path_);
    gif.add(Flat(4, 4, 10), 0);
    gif.finish(uint64_t(1000) * 1'000'000'000, false);  // 1000 s
  }
  const Walk w = WalkGif(dir_.read("show.gif"));
  ASSERT_TRUE(w.complete);
  EXPECT_EQ(w.delays, (std::vector<uint32_t>{65535, 100000 - 65535}));
}

TEST_F(GifExportFile, NothingShownWritesNoFile) {
  {
    GifExport gif(path_);
    // Made at once beside it, so that a bad path fails early, under a name of its own until
    // the file is complete.
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
    gif.finish(5'000'000'000, true);
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(GifExportFile, AFileThatCannotBeWrittenIsRefusedAtOnce) {
  EXPECT_ANY_THROW(GifExport(dir_.path("no/such/folder/show.gif")));
}

}  // namespace
}  // namespace vistrel::host
