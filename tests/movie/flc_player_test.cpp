// PlayFLC on a whole emulated PC: movies of every shape against the screen sizes, bank window
// granularities and the three ways a movie is held (whole in memory, streamed from XMS,
// streamed from the file), each ending on exactly the picture it should, through its ring
// frame and the jump back to frame 2.
#include "movie/flc_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "lib/flc_writer.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/decode.h"
#include "movie/flc_pictures.h"
#include "movie/frame_clock.h"
#include "movie/player_machine.h"
#include "platform/dos.h"

namespace vistrel {
namespace {

using tools::Bytes;
using tools::FlcOptions;
using tools::FlcPicture;

constexpr uint16_t BACKSPACE = 0x0E08, ESC = 0x011B;

host::ScriptedEvent Key(double seconds, uint16_t code) {
  host::ScriptedEvent e;
  e.seconds = seconds;
  e.key = code;
  return e;
}

class FlcPlayerTest : public ::testing::Test {
 protected:
  void Start(host::Options options, std::vector<host::ScriptedEvent> keys = {}) {
    options.keys = std::move(keys);
    machine_.reset();
    machine_ = std::make_unique<test::PlayerMachine>(options);
    ASSERT_EQ(machine_->memory_result(), 0);
    Init_Mouse();
    InitDisplay();
  }
  void TearDown() override { machine_.reset(); }

  // Plays the movie with the parameter text; the player's result, or -100 with `code` set
  // when the program ended.
  int Play(const Bytes& bytes, const std::string& params) {
    path_ = dir_.write("MOVIE.FLC", bytes);
    std::string text = params;
    code_ = -1;
    try {
      return PlayFLC(path_.data(), text.data());
    } catch (const ProgramExit& e) {
      code_ = e.code;
      return -100;
    }
  }
  std::string Out() { return machine_->machine().console_output(); }
  bool FileClosed() {
    const int handle = platform::DosOpen(path_.c_str(), 0);
    platform::DosClose(handle);
    return handle == 5;  // the first handle after the standard five
  }

  test::TempDir dir_;
  std::unique_ptr<test::PlayerMachine> machine_;
  std::string path_;
  int code_ = -1;
};

host::Options Memory(uint32_t ems, uint32_t xms, uint32_t dos) {
  host::Options o;
  o.ems_kib = ems;
  o.xms_kib = xms;
  o.dos_kib = dos;
  return o;
}

struct Shape {
  const char* what;
  int width, height;
  host::Options options;
  const char* params;
  FlcOptions flc;
  uint16_t xres, yres;  // the mode the movie must play in
};

host::Options Granularity(uint32_t kib) {
  host::Options o;
  o.granularity_kib = kib;
  return o;
}
host::Options NoVesa() {
  host::Options o;
  o.vesa = false;
  return o;
}
FlcOptions Lc() {
  FlcOptions o;
  o.delta = tools::FlcDelta::Lc;
  return o;
}
FlcOptions CopyFirst64Levels() {
  FlcOptions o;
  o.first = tools::FirstFrame::Copy;
  o.color256 = false;
  return o;
}
FlcOptions OddFrames() {
  FlcOptions o;
  o.pad_even = false;
  o.stamp = true;
  o.prefix = 1000;
  return o;
}

class FlcShapes : public FlcPlayerTest, public ::testing::WithParamInterface<Shape> {};

// Two passes: frames 1 to 4, the ring frame, frames 2 to 4. The screen must then hold the last
// picture exactly, placed, and the palette its colours.
TEST_P(FlcShapes, EndsOnTheLastPictureExactly) {
  const Shape& s = GetParam();
  Start(s.options);
  const std::vector<FlcPicture> pictures = test::FlcTestPictures(s.width, s.height, 4);
  EXPECT_EQ(Play(tools::EncodeFlc(pictures, s.flc), s.params), 0) << Out();
  ASSERT_EQ(code_, -1) << Out();
  EXPECT_EQ(driver_xres, s.xres);
  EXPECT_EQ(driver_yres, s.yres);
  EXPECT_EQ(test::FirstWrongRow(pictures.back()), -1);
  EXPECT_EQ(Bytes(flc_palette, flc_palette + 768), pictures.back().palette);
  EXPECT_TRUE(FileClosed());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlcShapes,
    ::testing::Values(
        Shape{"smaller, centred", 320, 200, {}, " L2", {}, 640, 480},
        Shape{"larger, its centre", 800, 600, {}, " L2", {}, 640, 480},
        Shape{"wider and shorter", 1000, 100, {}, " L2", {}, 640, 480},
        Shape{"exactly the screen", 640, 480, {}, " L2", {}, 640, 480},
        // An odd width: the last-pixel word, rows that start at odd columns and cross the
        // window's end between the bytes of a word pattern.
        Shape{"odd width, narrower", 637, 301, {}, " L2", {}, 640, 480},
        // An odd number of columns dropped at the left: word patterns keep alternating.
        Shape{"odd width, wider", 803, 470, {}, " L2", {}, 640, 480},
        Shape{"byte deltas", 700, 500, {}, " L2", Lc(), 640, 480},
        Shape{"copy first frame, 64-level colour",
              640,
              480,
              {},
              " L2",
              CopyFirst64Levels(),
              640,
              480},
        Shape{"prefix chunk, postage stamp, odd frame sizes",
              641,
              333,
              {},
              " L2",
              OddFrames(),
              640,
              480},
        Shape{"4 KiB bank granularity", 803, 481, Granularity(4), " L2", {}, 640, 480},
        Shape{"16 KiB bank granularity", 637, 479, Granularity(16), " L2", {}, 640, 480},
        Shape{"1 KiB bank granularity", 640, 480, Granularity(1), " L2", Lc(), 640, 480},
        Shape{"the mode X and Y ask for", 700, 500, {}, " L2 X800 Y600", {}, 800, 600},
        Shape{"no VESA BIOS: 320x200", 333, 211, NoVesa(), " L2", {}, 320, 200},
        Shape{"DOS memory, whole", 500, 300, Memory(0, 65536, 560), " L2", {}, 640, 480},
        Shape{"streamed from XMS", 640, 480, Memory(0, 65536, 256), " L2", {}, 640, 480},
        Shape{"streamed from the file", 640, 480, Memory(0, 0, 256), " L2", {}, 640, 480},
        // Odd frame sizes: the XMS driver moves only even lengths.
        Shape{"odd frame sizes streamed from XMS", 640, 480, Memory(0, 65536, 256), " L2",
              OddFrames(), 640, 480},
        Shape{"streamed from the file, EMS", 640, 480, Memory(240, 0, 256), " L2", {}, 640, 480}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::to_string(info.index); });

// The memory cases above really load the way their names say.
TEST_F(FlcPlayerTest, HowTheMovieIsHeld) {
  struct Case {
    const char* what;
    host::Options options;
    uint16_t single, xms;
    int width = 640, height = 480;
  };
  const Case cases[] = {
      {"EMS, whole", {}, 0, 0},
      {"DOS memory, whole", Memory(0, 65536, 560), 0, 0, 500, 300},
      {"streamed from XMS", Memory(0, 65536, 256), 1, 1},
      {"streamed from the file", Memory(0, 0, 256), 1, 0},
      {"XMS too small: from the file", Memory(0, 200, 256), 1, 0},
      {"EMS too small: from the file", Memory(240, 0, 256), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes movie = tools::EncodeFlc(test::FlcTestPictures(c.width, c.height, 4));
    Start(c.options);
    EXPECT_EQ(Play(movie, " L1"), 0) << Out();
    EXPECT_EQ(single_frame, c.single);
    EXPECT_EQ(use_XMS_flag, c.xms);
  }
}

// Back and quit while the movie loads end the item before the owed pause is paid and before
// the screen changes. The whole-movie loader leaves the item's pause owed to the next item;
// the XMS copier clears it.
TEST_F(FlcPlayerTest, BackAndQuitWhileLoading) {
  struct Case {
    const char* what;
    host::Options options;
    uint16_t key;
    int result;
    float pause_after;
  };
  const Case cases[] = {
      {"back while loading into memory", {}, BACKSPACE, 0, 5.0f},
      {"quit while loading into memory", {}, ESC, 1, 5.0f},
      {"back while copying to XMS", Memory(0, 65536, 256), BACKSPACE, 0, 0.0f},
      {"quit while copying to XMS", Memory(0, 65536, 256), ESC, 1, 5.0f},
  };
  const Bytes movie = tools::EncodeFlc(test::FlcTestPictures(640, 480, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.options, {Key(0.0, c.key)});
    delayed_fade = 1;
    PlayParams.pause = 5.0f;  // owed by the previous item, and this item's own as well
    const uint16_t xres_before = driver_xres;
    const double start = machine_->machine().now_ms();
    EXPECT_EQ(Play(movie, " L1 P5"), c.result) << Out();
    EXPECT_LT(machine_->machine().now_ms() - start, 1000.0);  // no owed pause was held
    EXPECT_EQ(driver_xres, xres_before);                      // no mode was set
    EXPECT_EQ(rewindFlag, c.key == BACKSPACE ? 1 : 0);
    EXPECT_EQ(PlayParams.pause, c.pause_after);
    EXPECT_TRUE(FileClosed());
  }
}

// A movie of many small frames takes a measurable time to load; that time comes off the owed
// pause, and the owed fade-out still follows.
TEST_F(FlcPlayerTest, OwedPauseIsShortenedByTheLoadTime) {
  std::vector<Bytes> frames(20001, tools::FlcFrame({}));
  tools::FlcHeader header;
  header.frames = 20000;
  header.speed = 0;
  const Bytes movie = tools::FlcFile(header, frames);
  auto run_ms = [&](float owed_pause) {
    Start({});
    delayed_fade = 1;
    PlayParams.pause = owed_pause;
    const double start = machine_->machine().now_ms();
    EXPECT_EQ(Play(movie, " L1"), 0) << Out();
    return machine_->machine().now_ms() - start;
  };
  const double without = run_ms(0.0f);
  const double with_pause = run_ms(3.0f);
  const double held = with_pause - without;
  // The load took a few BIOS ticks; a pause held whole would add 3 s.
  EXPECT_LT(held, 3000.0 - 100.0);
  EXPECT_GT(held, 2000.0);
  // A hold until a key stays one: here no key can come, so it ends at its first step as Enter
  // would end it, instead of running for 1000 s less the load time.
  EXPECT_LT(run_ms(HOLD_UNTIL_KEY) - without, 1000.0);
}

// Every error of the player with its exact text, before any owed pause.
TEST_F(FlcPlayerTest, ErrorsEndTheProgramWithTheirText) {
  const std::vector<FlcPicture> pictures = test::FlcTestPictures(640, 480, 2);
  const Bytes good = tools::EncodeFlc(pictures);
  const size_t frame1 = 128;
  const size_t frame2 = frame1 + (good[frame1] | good[frame1 + 1] << 8 | good[frame1 + 2] << 16);
  auto with = [](Bytes file, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(at));
    return file;
  };
  auto cut = [](Bytes file, size_t size) {
    file.resize(size);
    return file;
  };
  // Frame 2 with one chunk of a type the player does not know.
  std::vector<Bytes> odd_chunk = {
      tools::FlcFrame({tools::Chunk(4, tools::ColorData({{0, Bytes(768, 9)}}))}),
      tools::FlcFrame({tools::Chunk(14, Bytes(10, 0))}), tools::FlcFrame({})};
  tools::FlcHeader header;
  header.frames = 2;
  struct Case {
    const char* what;
    Bytes file;
    host::Options options;
    int code;
    std::string message;  // %P: the movie's path
    bool while_loading = true;
  };
  const std::vector<Case> cases = {
      {"header cut short", cut(good, 100), {}, 23, "Unexpected End of File: %P\n"},
      {"FLI magic", with(good, 4, {0x11, 0xAF}), {}, 24, "Not a supported FLC format\n"},
      {"no frames", with(good, 6, {0, 0}), {}, 24, "Not a supported FLC format\n"},
      {"frame magic", with(good, frame2 + 4, {0, 0}), {}, 25, "Bad or Corrupted File: %P\n", false},
      {"chunk of type 14",
       tools::FlcFile(header, odd_chunk),
       {},
       25,
       "Bad or Corrupted File: %P\n",
       false},
      {"chunk past its frame",
       with(good, frame2 + 16, {0xFF, 0xFF, 0xFF, 0x00}),
       {},
       25,
       "Bad or Corrupted File: %P\n",
       false},
      {"file ends inside the ring frame",
       cut(good, good.size() - 10),
       {},
       25,
       "Bad or Corrupted File: %P\n"},
      {"header's file size short of the frames",
       with(good, 0, {0x00, 0x10, 0x00, 0x00}),
       {},
       25,
       "Bad or Corrupted File: %P\n"},
      {"frame size smaller than its header",
       with(good, frame2, {8, 0, 0, 0}),
       {},
       25,
       "Bad or Corrupted File: %P\n"},
      {"offset of frame 2 points nowhere",
       with(good, 84, {0xF0, 0xFF, 0xFF, 0x0F}),
       {},
       25,
       "Bad or Corrupted File: %P\n",
       false},
      {"streaming from XMS, frame 2 offset damaged", with(good, 84, {0x01, 0x02, 0x00, 0x00}),
       Memory(0, 65536, 256), 25, "Bad or Corrupted File: %P\n", false},
      {"streaming from the file, ring frame cut", cut(good, good.size() - 10), Memory(0, 0, 256),
       25, "Bad or Corrupted File: %P\n", false},
      {"a frame larger than the streaming buffer", tools::EncodeFlc(pictures, CopyFirst64Levels()),
       Memory(0, 0, 256), 2, ".FLC file too large for available DOS memory.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.options);
    delayed_fade = 1;
    PlayParams.pause = 5.0f;
    const double start = machine_->machine().now_ms();
    EXPECT_EQ(Play(c.file, " L2"), -100);
    EXPECT_EQ(code_, c.code);
    std::string message = c.message;
    if (size_t at = message.find("%P"); at != std::string::npos) message.replace(at, 2, path_);
    EXPECT_NE(Out().find(message), std::string::npos) << Out();
    // Found while loading: before the owed pause of 5 s; found while playing: after it.
    EXPECT_EQ(machine_->machine().now_ms() - start < 4000.0, c.while_loading);
  }
}

// The frame clock keeps each delay in timer clocks after the speed factor, and waits for a
// frame due further ahead than 2.15 s when its own delay says so: the time between the first
// and the last of N frames is (N - 1) delays.
TEST_F(FlcPlayerTest, FramesComeAtTheirDelayTimesTheSpeedFactor) {
  struct Case {
    const char* what;
    uint32_t speed_ms;
    const char* params;
    double frame_ms;
  };
  const Case cases[] = {
      {"3-second frames", 3000, " L1", 3000.0},
      {"S0.25 on a 700 ms movie", 700, " L1 S0.25", 2800.0},
      {"S2 on a 75 ms movie", 75, " L1 S2", 37.5},
  };
  auto play_ms = [&](const Bytes& movie, const char* params) {
    Start({});
    const double start = machine_->machine().now_ms();
    EXPECT_EQ(Play(movie, params), 0) << Out();
    return machine_->machine().now_ms() - start;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlcOptions o;
    o.speed = c.speed_ms;
    const double one = play_ms(tools::EncodeFlc(test::FlcTestPictures(64, 40, 1), o), c.params);
    const double five = play_ms(tools::EncodeFlc(test::FlcTestPictures(64, 40, 5), o), c.params);
    EXPECT_NEAR(five - one, 4 * c.frame_ms, 4 * c.frame_ms / 100 + 20.0);
  }
}

// A first frame of the picture with a stamp chunk of `stamp` bytes to give it its size; not
// padded to an even size.
Bytes StampedFrame(const FlcPicture& picture, uint32_t stamp) {
  return tools::FlcFrame(
      {tools::Chunk(tools::CHUNK_COLOR256,
                    tools::ColorData({{0, tools::EightBitPalette(picture.palette)}})),
       tools::Chunk(tools::CHUNK_STAMP, Bytes(stamp, 0)),
       tools::Chunk(tools::CHUNK_BRUN, tools::BrunData(picture.pixels.data(), 64, 40))},
      false);
}

// A movie that just fits memory (its image plus the four pages of the window) is loaded whole;
// one byte more and it streams, with the same pictures.
TEST_F(FlcPlayerTest, MovieThatJustFitsAndOneByteMore) {
  const FlcPicture picture = test::FlcTestPicture(64, 40, 0);
  for (uint32_t extra : {0u, 1u}) {
    SCOPED_TRACE(extra);
    Start(Memory(0, 65536, 256));
    const uint32_t fits = (dos_memory_avail / EMS_PAGE_SIZE - 4) * EMS_PAGE_SIZE;
    auto frame1 = [&](uint32_t stamp) { return StampedFrame(picture, stamp); };
    const Bytes ring = tools::FlcFrame({}, false);
    const uint32_t base = uint32_t(frame1(0).size() + ring.size());
    tools::FlcHeader header;
    header.width = 64;
    header.height = 40;
    const Bytes movie = tools::FlcFile(header, {frame1(fits + extra - base), ring});
    ASSERT_EQ(movie.size() - 128, fits + extra);
    EXPECT_EQ(Play(movie, " L2"), 0) << Out();
    EXPECT_EQ(single_frame, extra);
    EXPECT_EQ(test::FirstWrongRow(picture), -1);
  }
}

// Streaming: a frame exactly the size of the buffer plays, and a movie the XMS block holds
// exactly is copied there, odd frame sizes included (the driver moves only even lengths).
TEST_F(FlcPlayerTest, FrameThatFillsTheBufferAndMovieThatFillsTheXmsBlock) {
  const FlcPicture picture = test::FlcTestPicture(64, 40, 0);
  Start(Memory(0, 0, 256));
  const uint32_t avail = dos_memory_avail;  // the streaming buffer in DOS-memory mode
  struct Case {
    const char* what;
    uint32_t xms_kib;
    uint32_t frame1;      // bytes of frame 1; the rest of the movie is the ring frame
    uint32_t ring_stamp;  // 0: a ring frame of 16 bytes; else one with a stamp chunk this size
    uint16_t xms;
  };
  const uint32_t block = avail / 1024 * 1024;  // the largest whole KiB the buffer holds
  const Case cases[] = {
      {"frame of the buffer's size, from the file", 0, avail, 0, 0},
      {"frame of the buffer's size, from XMS", 65536, avail, 0, 1},
      {"movie the XMS block holds exactly", block / 1024, block - 16, 0, 1},
      {"odd frames, movie the XMS block holds exactly", block / 1024, block - 23, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(Memory(0, c.xms_kib, 256));
    ASSERT_EQ(dos_memory_avail, avail);
    const uint32_t base = uint32_t(StampedFrame(picture, 0).size());
    const Bytes ring =
        c.ring_stamp
            ? tools::FlcFrame({tools::Chunk(tools::CHUNK_STAMP, Bytes(c.ring_stamp, 0))}, false)
            : tools::FlcFrame({}, false);
    tools::FlcHeader header;
    header.width = 64;
    header.height = 40;
    const Bytes movie = tools::FlcFile(header, {StampedFrame(picture, c.frame1 - base), ring});
    ASSERT_EQ(movie.size() - 128, c.frame1 + ring.size());
    EXPECT_EQ(Play(movie, " L2"), 0) << Out();
    EXPECT_EQ(code_, -1);
    EXPECT_EQ(single_frame, 1);
    EXPECT_EQ(use_XMS_flag, c.xms);
    EXPECT_EQ(test::FirstWrongRow(picture), -1);
  }
}

// K on the previous item: no mode is set and the screen is not cleared; the movie plays over
// the kept picture in the previous item's mode.
TEST_F(FlcPlayerTest, PlaysOverTheKeptPicture) {
  Start({});
  SetVideoMode(Select_Resolution(800, 600, mode_640x480x8));
  ASSERT_EQ(driver_xres, 800);
  ScrFill(FillRect{0, 0, int16_t(driver_xres - 1), int16_t(driver_yres - 1), 0x33});
  PlayParams.keep = 1;
  const FlcPicture picture = test::FlcTestPicture(100, 50, 0);
  EXPECT_EQ(Play(tools::EncodeFlc({picture}), " L1"), 0) << Out();
  EXPECT_EQ(driver_xres, 800);
  std::vector<uint8_t> row(driver_xres);
  for (int y = 0; y < driver_yres; y++) {
    std::vector<uint8_t> expected = test::ExpectedRow(picture, y);
    const bool movie_row = y >= 275 && y < 325;
    for (int x = 0; x < driver_xres; x++) {
      if (!movie_row || x < 350 || x >= 450) expected[x] = 0x33;
    }
    ReadScreenRow(uint16_t(y), row.data());
    ASSERT_EQ(row, expected) << "row " << y;
  }
}

// The first frame of a movie is shown at once, whatever due time an earlier item left behind
// (here kept, as no mode set clears it after a K).
TEST_F(FlcPlayerTest, FirstFrameComesAtOnce) {
  Start({});
  SetVideoMode(mode_640x480x8);
  PlayParams.keep = 1;
  FlcOptions o;
  o.speed = 2000;
  const Bytes movie = tools::EncodeFlc(test::FlcTestPictures(64, 40, 1), o);
  Wait_Frame_Time(Frame_Delay_Clocks(2000, FLC_DELAY_UNIT, 1.0f));  // due 2 s from now
  const double start = machine_->machine().now_ms();
  EXPECT_EQ(Play(movie, " L1"), 0) << Out();
  EXPECT_LT(machine_->machine().now_ms() - start, 500.0);
}

}  // namespace
}  // namespace vistrel
