// The FLC chunk decoders on hand-made chunks, at the places where a decoder goes wrong: the
// window's end, the left edge, the last-pixel word, undefined opcodes, unknown chunk types and
// data that lies about its rows and lengths. Whole movies are in flc_player_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "lib/flc_writer.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/player_machine.h"

namespace vistrel {
namespace {

using tools::Bytes;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

class FlcDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(64); }
  void TearDown() override { machine_.reset(); }
  void Start(uint32_t granularity) {
    host::Options options;
    options.granularity_kib = granularity;
    machine_.reset();
    machine_ = std::make_unique<test::PlayerMachine>(options);
    ASSERT_EQ(machine_->memory_result(), 0);
    Init_Mouse();
    InitDisplay();
    SetVideoMode(Select_Resolution(640, 480, mode_640x480x8));
    ASSERT_EQ(driver_xres, 640);
    Clear(0x11);
  }
  // A movie exactly the screen's size unless told otherwise.
  MovieContext Context(uint16_t width = 640, uint16_t height = 480) {
    MovieContext ctx;
    ctx.width = width;
    ctx.height = height;
    ctx.y_last = int16_t(driver_yres - 1);
    if (width > driver_xres) ctx.x_skip = ctx.x_offset = int16_t((width - driver_xres) / 2);
    if (width < driver_xres) ctx.x_offset = int16_t(-((driver_xres - width) / 2));
    if (height < driver_yres) ctx.y_offset = int16_t((driver_yres - height) / 2);
    return ctx;
  }
  void Clear(uint8_t colour) {
    ScrFill(FillRect{0, 0, int16_t(driver_xres - 1), int16_t(driver_yres - 1), colour});
  }
  std::vector<uint8_t> Row(int y) {
    std::vector<uint8_t> row(driver_xres);
    ReadScreenRow(uint16_t(y), row.data());
    return row;
  }
  // Every screen row but those listed still holds `colour`.
  bool OthersUntouched(std::vector<int> rows, uint8_t colour) {
    for (int y = 0; y < driver_yres; y++) {
      if (std::find(rows.begin(), rows.end(), y) != rows.end()) continue;
      for (uint8_t v : Row(y)) {
        if (v != colour) return false;
      }
    }
    return true;
  }
  // Puts a frame of these chunks at address 0 of a fresh memory image and decodes it.
  uint16_t DecodeFrame(const std::vector<Bytes>& chunks, MovieContext ctx) {
    const Bytes frame = tools::FlcFrame(chunks);
    EMS_handle = Malloc_EMS(uint16_t(frame.size() / EMS_PAGE_SIZE + 5));
    EXPECT_NE(EMS_handle, 0);
    for (size_t at = 0; at < frame.size(); at += 1024) {
      const size_t n = std::min<size_t>(1024, frame.size() - at);
      std::memcpy(goto_EMS_address(uint32_t(at)), frame.data() + at, n);
    }
    ctx.frame_address = 0;
    ctx.frame_ptr = goto_EMS_address(0);
    ctx.flags = FIRST_FRAME;
    DecodeFLC_Frame(&ctx);
    Free_EMS(EMS_handle);
    return ctx.result;
  }

  std::unique_ptr<test::PlayerMachine> machine_;
};

// Row 102 of a 640-wide screen starts 256 bytes before the end of the first 64 KiB window.
constexpr int CROSSING_ROW = 102;
constexpr int CROSSING_COLUMN = 65536 - CROSSING_ROW * 640;  // 256

TEST_F(FlcDecodeTest, WordPatternKeepsAlternatingAcrossTheWindowEnd) {
  for (uint32_t granularity : {64u, 4u}) {
    SCOPED_TRACE(granularity);
    Start(granularity);
    Bytes ss2;
    Put16(ss2, 1);                        // one row with packets
    Put16(ss2, uint32_t(-CROSSING_ROW));  // skip to the crossing row
    Put16(ss2, 1);                        // one packet
    ss2.push_back(CROSSING_COLUMN - 1);   // the run starts one byte before the end
    ss2.push_back(uint8_t(-4));           // 4 words of the pattern
    ss2.push_back(7);
    ss2.push_back(9);
    MovieContext ctx = Context();
    InputCursor in = InputCursor::Over(ss2.data(), uint32_t(ss2.size()));
    ASSERT_EQ(DecodeFLC_SS2(&ctx, in), 1);
    const std::vector<uint8_t> row = Row(CROSSING_ROW);
    const std::vector<uint8_t> shown(row.begin() + CROSSING_COLUMN - 1,
                                     row.begin() + CROSSING_COLUMN + 8);
    EXPECT_EQ(shown, (std::vector<uint8_t>{7, 9, 7, 9, 7, 9, 7, 9, 0x11}));
    EXPECT_TRUE(OthersUntouched({CROSSING_ROW}, 0x11));
  }
}

// An 803-wide movie drops 81 columns at the left: a pattern run from column 80 shows from its
// second byte on, still alternating from the run's first pixel.
TEST_F(FlcDecodeTest, WordPatternKeepsAlternatingAfterTheLeftEdge) {
  Bytes ss2;
  Put16(ss2, 1);
  Put16(ss2, 1);
  ss2.push_back(80);
  ss2.push_back(uint8_t(-3));
  ss2.push_back(7);
  ss2.push_back(9);
  MovieContext ctx = Context(803, 480);
  ASSERT_EQ(ctx.x_skip, 81);
  InputCursor in = InputCursor::Over(ss2.data(), uint32_t(ss2.size()));
  ASSERT_EQ(DecodeFLC_SS2(&ctx, in), 1);
  const std::vector<uint8_t> row = Row(0);
  EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 6),
            (std::vector<uint8_t>{9, 7, 9, 7, 9, 0x11}));
}

// A run that ends exactly at the window's end: the next pixel goes to the start of the next
// window, in every granularity.
TEST_F(FlcDecodeTest, RunEndingAtTheWindowEnd) {
  Bytes lc;
  Put16(lc, CROSSING_ROW);
  Put16(lc, 1);
  lc.push_back(2);                    // two packets
  lc.push_back(CROSSING_COLUMN - 6);  // skip to six bytes before the end
  lc.push_back(uint8_t(-6));          // six of colour 5, up to the end
  lc.push_back(5);
  lc.push_back(0);
  lc.push_back(2);  // two literals after the end
  lc.push_back(1);
  lc.push_back(2);
  for (uint32_t granularity : {64u, 16u, 1u}) {
    SCOPED_TRACE(granularity);
    Start(granularity);
    MovieContext ctx = Context();
    InputCursor in = InputCursor::Over(lc.data(), uint32_t(lc.size()));
    ASSERT_EQ(DecodeFLC_LC(&ctx, in), 1);
    const std::vector<uint8_t> row = Row(CROSSING_ROW);
    EXPECT_EQ(
        std::vector<uint8_t>(row.begin() + CROSSING_COLUMN - 7, row.begin() + CROSSING_COLUMN + 3),
        (std::vector<uint8_t>{0x11, 5, 5, 5, 5, 5, 5, 1, 2, 0x11}));
    EXPECT_TRUE(OthersUntouched({CROSSING_ROW}, 0x11));
  }
}

// Packets followed by a long stretch of data go through the decoder's bulk path; those that
// reach the row's right edge or the window's end must still be cut or carried over exactly.
TEST_F(FlcDecodeTest, WordDeltaAmidLongDataKeepsToTheRowAndTheWindow) {
  // A row of one literal of 127 words, so that the packets before it have data behind them.
  const auto long_row = [](Bytes& ss2) {
    Put16(ss2, 1);
    ss2.push_back(0);
    ss2.push_back(127);
    ss2.insert(ss2.end(), 254, 6);
  };
  struct Case {
    const char* what;
    uint16_t width;
    int row;     // screen row of the packets
    int column;  // screen column of the movie's first pixel
    Bytes packets;
    int shown_from;  // screen column where the shown bytes start
    std::vector<uint8_t> shown;
  };
  const std::vector<Case> cases = {
      {"a skip past the right edge hides the copy after it",
       100,
       215,
       270,
       Bytes{90, 2, 1, 2, 3, 4, 10, 2, 5, 6, 7, 8},
       270 + 90,
       {1, 2, 3, 4, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
        0x11}},
      {"a skip over the window end",
       640,
       CROSSING_ROW,
       0,
       Bytes{250, 1, 1, 2, uint8_t(CROSSING_COLUMN - 252 + 2), 2, 3, 4, 5, 6},
       CROSSING_COLUMN - 7,
       {0x11, 1, 2, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 3, 4, 5, 6, 0x11}},
      {"a copy over the window end",
       640,
       CROSSING_ROW,
       0,
       Bytes{uint8_t(CROSSING_COLUMN - 2), 2, 1, 2, 3, 4},
       CROSSING_COLUMN - 3,
       {0x11, 1, 2, 3, 4, 0x11}},
  };
  for (uint32_t granularity : {64u, 4u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << ", granularity " << granularity);
      Start(granularity);
      const MovieContext ctx = Context(c.width, c.width == 640 ? 480 : 50);
      const int movie_row = c.row - (c.width == 640 ? 0 : 215);
      Bytes ss2;
      Put16(ss2, 2);
      if (movie_row > 0) Put16(ss2, uint32_t(-movie_row));
      Put16(ss2, uint32_t(c.packets.size() == 6 ? 1 : 2));
      ss2.insert(ss2.end(), c.packets.begin(), c.packets.end());
      long_row(ss2);
      InputCursor in = InputCursor::Over(ss2.data(), uint32_t(ss2.size()));
      ASSERT_EQ(DecodeFLC_SS2(&ctx, in), 1);
      EXPECT_EQ(in.left(), 0u);
      const std::vector<uint8_t> row = Row(c.row);
      EXPECT_EQ(std::vector<uint8_t>(row.begin() + c.shown_from,
                                     row.begin() + c.shown_from + long(c.shown.size())),
                c.shown);
      // Outside the movie's columns nothing was written.
      for (int x = 0; x < 640; x++) {
        if (x < c.column || x >= c.column + c.width) {
          ASSERT_EQ(row[x], 0x11) << "column " << x;
        }
      }
      EXPECT_TRUE(OthersUntouched({c.row, c.row + 1}, 0x11));
    }
  }
}

TEST_F(FlcDecodeTest, LastPixelWordAndUndefinedOpcode) {
  Bytes ss2;
  Put16(ss2, 3);
  Put16(ss2, uint32_t(-10));  // rows 0 to 9 unchanged
  Put16(ss2, 0x8000 | 0x42);  // row 10: last pixel only
  Put16(ss2, 0);              // no packets (still a row)
  Put16(ss2, 0x4000);         // undefined: the rest of the chunk is left alone
  Put16(ss2, 1);
  ss2.insert(ss2.end(), {0, 1, 3, 3});
  MovieContext ctx = Context(301, 480);  // odd width, centred at column 169
  InputCursor in = InputCursor::Over(ss2.data(), uint32_t(ss2.size()));
  EXPECT_EQ(DecodeFLC_SS2(&ctx, in), 1);
  const std::vector<uint8_t> row = Row(10);
  EXPECT_EQ(row[169 + 300], 0x42);
  EXPECT_EQ(row[169 + 299], 0x11);
  EXPECT_EQ(row[169 + 301], 0x11);
  EXPECT_TRUE(OthersUntouched({10}, 0x11));
}

TEST_F(FlcDecodeTest, ColourChunks) {
  uint8_t palette[768] = {};
  Bytes all = tools::ColorData({{0, Bytes(768, 255)}});  // count 0: all 256 entries
  InputCursor in = InputCursor::Over(all.data(), uint32_t(all.size()));
  ASSERT_EQ(DecodeFLC_Color256(in, palette), 1);
  EXPECT_EQ(Bytes(palette, palette + 768), Bytes(768, 63));
  Bytes two = tools::ColorData({{10, Bytes{3, 4, 7, 8, 128, 252}}});
  in = InputCursor::Over(two.data(), uint32_t(two.size()));
  ASSERT_EQ(DecodeFLC_Color256(in, palette), 1);
  EXPECT_EQ(Bytes(palette + 30, palette + 36), (Bytes{0, 1, 1, 2, 32, 63}));
  EXPECT_EQ(palette[36], 63);
  in = InputCursor::Over(two.data(), uint32_t(two.size()));
  ASSERT_EQ(DecodeFLC_Color(in, palette), 1);  // 64-level values go in as they are
  EXPECT_EQ(Bytes(palette + 30, palette + 36), (Bytes{3, 4, 7, 8, 128, 252}));
  // Entries past 255 are refused, and nothing is stored past the palette.
  Bytes past = tools::ColorData({{255, Bytes(6, 1)}});
  in = InputCursor::Over(past.data(), uint32_t(past.size()));
  EXPECT_EQ(DecodeFLC_Color(in, palette), 0);
}

TEST_F(FlcDecodeTest, ChunkTypes) {
  struct Case {
    uint16_t type;
    uint16_t result;
  };
  const Case cases[] = {{18, 1}, {13, 1}, {3, 0},  {5, 0},  {6, 0},  {8, 0},
                        {9, 0},  {10, 0}, {14, 0}, {17, 0}, {19, 0}, {0xF100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Clear(0x11);
    EXPECT_EQ(DecodeFrame({tools::Chunk(c.type, Bytes(20, 1))}, Context()), c.result);
    // Only BLACK changes the screen: all of it, to colour 0.
    EXPECT_TRUE(OthersUntouched({}, c.type == 13 ? 0 : 0x11));
  }
}

// Damaged data: rows beyond the movie, runs past a row's end, packets past the chunk's end.
// Nothing is drawn outside the movie's place; data that runs out fails the frame.
TEST_F(FlcDecodeTest, DamagedDataStaysInsideTheMovie) {
  const MovieContext ctx = Context(100, 50);  // at column 270, rows 215 to 264
  std::vector<int> movie_rows;
  for (int y = 215; y < 265; y++) movie_rows.push_back(y);

  Bytes lc_far;  // first row 60000, 3 rows, long literal runs
  Put16(lc_far, 60000);
  Put16(lc_far, 3);
  for (int r = 0; r < 3; r++) lc_far.insert(lc_far.end(), {1, 0, 2, 9, 9});
  Bytes brun_long;  // each row one run of 127, longer than the row
  for (int r = 0; r < 50; r++) brun_long.insert(brun_long.end(), {1, 127, 6});
  Bytes ss2_neg;
  Put16(ss2_neg, 1);
  Put16(ss2_neg, 0xC000 | 0x0010);  // -(-16368): 16368 rows down, far past the movie
  Put16(ss2_neg, 1);
  ss2_neg.insert(ss2_neg.end(), {
                                    0,
                                    100,
                                });
  ss2_neg.insert(ss2_neg.end(), 200, 8);
  Bytes lc_wide;  // one row of a literal of 127 and a run of 128 in a 100-wide movie
  Put16(lc_wide, 0);
  Put16(lc_wide, 1);
  lc_wide.insert(lc_wide.end(), {2, 0, 127});
  lc_wide.insert(lc_wide.end(), 127, 4);
  lc_wide.insert(lc_wide.end(), {0, 0x80, 4});
  struct Case {
    const char* what;
    uint16_t type;
    Bytes data;
    uint16_t result;
  };
  const std::vector<Case> cases = {
      {"byte delta below the movie", 12, lc_far, 1},
      {"byte runs past the row's end", 15, brun_long, 1},
      {"word delta far below the movie", 7, ss2_neg, 1},
      {"byte delta wider than the movie", 12, lc_wide, 1},
      {"byte run cut short", 15, Bytes{0, 10, 1, 0, 0x80}, 0},
      {"copy cut short", 16, Bytes(100 * 10, 3), 0},
      {"word delta cut short", 7, Bytes{5, 0, 1, 0, 0, 10}, 0},
      {"byte delta cut short", 12, Bytes{0, 0, 5, 0, 1, 0, 100, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(0x11);
    EXPECT_EQ(DecodeFrame({tools::Chunk(c.type, c.data)}, ctx), c.result);
    EXPECT_TRUE(OthersUntouched(movie_rows, 0x11));
    for (int y : movie_rows) {
      const std::vector<uint8_t> row = Row(y);
      for (int x = 0; x < 640; x++) {
        if (x < 270 || x >= 370) {
          ASSERT_EQ(row[x], 0x11) << "row " << y << " column " << x;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vistrel
