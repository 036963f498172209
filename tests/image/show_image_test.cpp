// A picture item from load to screen, timed on the emulated clock.
#include <cstring>

#include "image/program_fixture.h"
#include "lib/gif_writer.h"
#include "platform/runtime.h"

namespace vistrel::test {
namespace {

// Both are even, so centring leaves no remainder: the corner is (317, 238) at 640x480 and (157,
// 98) at 320x200.
constexpr uint16_t W = 6, H = 4;

// A reader on a slow disk: the load takes 1.5 s of emulated time.
void SlowReadGIF(ImageItem* item) {
  // The wait is inside the reader, so it counts in elapsed_ms and ShowImage can set it against the
  // owed pause.
  platform::delay(1500);
  ReadGIF(item);
}

// SetUp writes one small GIF and keeps its pixels and 6-bit palette as the expected result. A test
// first sets the state a previous item would leave (SetVideoMode, Owe), then calls Show, and last
// compares the screen, the DAC, the globals and the emulated time.
class ShowImageTest : public ProgramTest {
 protected:
  explicit ShowImageTest(host::Options o = MachineOptions()) : ProgramTest(o) {}

  void SetUp() override {
    ProgramTest::SetUp();
    tools::GifPicture p;
    p.width = W;
    p.height = H;
    p.global_palette = RampPalette(256);
    // With a black entry already there, no colour has to be turned black for the margins, so the
    // DAC can be compared with the unchanged palette.
    p.global_palette[0] = p.global_palette[1] = p.global_palette[2] = 0;  // colour 0 black
    tools::GifFrame f;
    f.width = W;
    f.height = H;
    f.pixels = NoisePixels(W * H, 4);
    // Setting the low bit makes every value odd, so a screen of zeros cannot pass for the picture
    // where PictureAt is expected to fail.
    for (uint8_t& v : f.pixels) v = uint8_t(v | 1);  // never 0, the margin colour
    p.frames.push_back(f);
    pixels = f.pixels;
    palette = DacPalette(p.global_palette);
    path = dir.write("pic.gif", tools::WriteGif(p));
  }

  // Shows the picture with the parameters as the item after one that owes `pause` and
  // `fadeout` (none when `first`); returns the result and the emulated time it took.
  int Show(const char* params, ImageReader reader = ReadGIF) {
    // The + 1 copies the terminating zero too, so even "" gives a buffer of one byte. The buffers
    // are members and outlive the item that points into them.
    param_text.assign(params, params + std::strlen(params) + 1);
    name.assign(path.begin(), path.end());
    name.push_back('\0');
    ImageItem item;
    item.reader = reader;
    item.params = param_text.data();
    item.name = name.data();
    const double start = machine.now_ms();
    // When ShowImage ends with ProgramExit, result and elapsed_ms keep their former values, so the
    // error tests look only at the exception and the console.
    result = ShowImage(&item);
    elapsed_ms = machine.now_ms() - start;
    return result;
  }

  // Call it before Show, which leaves the new item's own values in PlayParams. Pause and fadeout
  // are in seconds; without this call nothing is owed, as for a first item.
  void Owe(float pause, float fadeout, uint8_t keep = 0) {
    delayed_fade = 1;
    PlayParams.pause = pause;
    PlayParams.fadeout = fadeout;
    PlayParams.keep = keep;
  }

  // Looks only at the W by H rectangle, not at the margins. left + W must not exceed the screen
  // width, or the comparison runs past the end of the row.
  bool PictureAt(uint16_t left, uint16_t top) {
    for (uint16_t y = 0; y < H; ++y) {
      std::vector<uint8_t> row = ScreenRow(uint16_t(top + y));
      if (!std::equal(row.begin() + left, row.begin() + left + W, pixels.begin() + y * W))
        return false;
    }
    return true;
  }

  std::string path;
  std::vector<uint8_t> pixels, palette;
  std::vector<char> param_text, name;
  int result = 0;
  double elapsed_ms = 0;
};

TEST_F(ShowImageTest, FirstItemIsDrawnAtOnceCentredWithItsPalette) {
  const uint16_t free_pages = FreeEmsPages();
  ASSERT_EQ(Show(""), 0);
  EXPECT_LT(elapsed_ms, 200) << "nothing is owed before the first item";
  EXPECT_EQ(current_mode, int16_t(mode_640x480x8));
  EXPECT_EQ(driver_xres, 640);
  EXPECT_TRUE(PictureAt((640 - W) / 2, (480 - H) / 2));
  EXPECT_EQ(ScreenRow(0)[0], 0) << "margins are black";
  EXPECT_EQ(Dac(), palette);
  EXPECT_EQ(PlayParams.pause, 5.0f) << "a picture without P stays five seconds";
  EXPECT_EQ(rewindCount, 2);
  EXPECT_EQ(FreeEmsPages(), free_pages) << "the memory image was given back";
}

// The owed pause and fade-out of the previous item, on a display without VESA (everything at
// 320x200, 70 retraces a second, so fades take their nominal time).
struct Timeline {
  const char* what;
  // In seconds, while expect_ms is in milliseconds. HOLD_UNTIL_KEY may stand in place of a length
  // for the pause.
  float previous_pause, previous_fadeout;
  bool slow_load;
  const char* params;
  double expect_ms;
};

class ShowImageTimeline : public ShowImageTest, public ::testing::WithParamInterface<Timeline> {
 protected:
  ShowImageTimeline() : ShowImageTest(MachineOptions({}, false)) {}
};

TEST_P(ShowImageTimeline, TakesTheTimeOwed) {
  const Timeline& t = GetParam();
  // Stands in for the previous item's screen, and is done before Show starts its clock.
  SetVideoMode(0x13);
  Owe(t.previous_pause, t.previous_fadeout);
  ASSERT_EQ(Show(t.params, t.slow_load ? SlowReadGIF : ReadGIF), 0) << t.what;
  // The margin allows for loading and drawing but still tells wrong sums apart: a pause of 5 s
  // added to the 1.5 s load would give 6500, and a fade of the full 1.7 s would give 1700 instead
  // of 1000.
  EXPECT_NEAR(elapsed_ms, t.expect_ms, 150) << t.what;
  EXPECT_TRUE(PictureAt((320 - W) / 2, (200 - H) / 2)) << t.what;
  EXPECT_EQ(Dac(), palette) << t.what;
}

// The pause counts from the start of the load: 5 s less 1.5 s leaves a hold of 3.5 s, 5000 ms in
// all, while a pause of 1 s is used up by the load and leaves 1500. Fades come on top, so the last
// case is 1 + 1 + 1 s. The cases are named by index because test names cannot hold the spaces and
// punctuation of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Owed, ShowImageTimeline,
    ::testing::Values(Timeline{"pause 3 s, quick load", 3.0f, 0, false, "", 3000},
                      Timeline{"pause 5 s less a 1.5 s load", 5.0f, 0, true, "", 5000},
                      Timeline{"load longer than the pause: no hold", 1.0f, 0, true, "", 1500},
                      // Nothing shortens a hold until a key; no key can come in this run,
                      // so it ends at its first step as Enter would.
                      Timeline{"hold until a key after a slow load", HOLD_UNTIL_KEY, 0, true, "",
                               1600},
                      Timeline{"fade-out of 1 s without a pause", 0.0f, 1.0f, false, "", 1000},
                      Timeline{"fade-out in whole seconds only", 0.0f, 1.7f, false, "", 1000},
                      Timeline{"own fade-in of 1 s", 0.0f, 0, false, "I1", 1000},
                      Timeline{"pause, fade-out and fade-in", 1.0f, 1.0f, false, "I1", 3000}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The margins are black whatever the picture's colour 0 is: a black entry of its palette, else
// an entry no pixel uses turned black, else the darkest entry.
TEST_F(ShowImageTest, MarginsAreBlack) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::vector<uint8_t>>> entries;  // changes to the ramp palette
    // Empty means that pixel i has the value i.
    std::vector<uint8_t> values;                                // pixel values, repeated
    int margin;
    bool margin_turned_black;
  };
  // In the third case 3 is the lowest value missing from 0, 1, 2, 4. In the last, entry 200 must
  // win although its plain sum, 12, is above the 8 of entry 201, so a bare sum of the three parts
  // is not the measure of darkness.
  const Case cases[] = {
      {"colour 0 black", {{0, {0, 0, 0}}}, {0, 1, 2}, 0, false},
      {"black further on", {{7, {0, 0, 0}}}, {0, 1, 7}, 7, false},
      {"no black: the first unused entry", {}, {0, 1, 2, 4}, 3, true},
      {"every entry used: the darkest", {{200, {4, 4, 4}}, {201, {0, 8, 0}}}, {}, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 16 * 16 is 256 pixels, just enough to use each palette entry once.
    constexpr uint16_t SIDE = 16;
    tools::GifPicture p;
    p.width = p.height = SIDE;
    p.global_palette = RampPalette(256);
    for (const auto& [index, rgb] : c.entries)
      std::copy(rgb.begin(), rgb.end(), p.global_palette.begin() + 3 * index);
    tools::GifFrame f;
    f.width = f.height = SIDE;
    f.pixels.resize(SIDE * SIDE);
    for (size_t i = 0; i < f.pixels.size(); ++i)
      f.pixels[i] = c.values.empty() ? uint8_t(i) : c.values[i % c.values.size()];
    p.frames.push_back(f);
    path = dir.write("margin.gif", tools::WriteGif(p));
    ASSERT_EQ(Show(""), 0);

    std::vector<uint8_t> expected = DacPalette(p.global_palette);
    if (c.margin_turned_black) std::fill_n(expected.begin() + 3 * c.margin, 3, 0);
    EXPECT_EQ(Dac(), expected);
    // The picture covers rows 232 to 247 and columns 312 to 327, so these are the margins above,
    // to the left and below; the next check takes the right one.
    for (uint16_t y : {0, 239, 479}) EXPECT_EQ(ScreenRow(y)[0], c.margin) << "row " << y;
    EXPECT_EQ(ScreenRow(240)[639], c.margin);
    EXPECT_EQ(ScreenRow(232)[312], f.pixels[0]) << "the picture itself is as it was";
  }
}

TEST_F(ShowImageTest, KeepLeavesTheModeAndDrawsOverTheOldScreen) {
  SetVideoMode(0x13);
  // Same set-up as the next test but for keep, so the differing modes can only come from it.
  Owe(0.0f, 0.0f, 1);
  ASSERT_EQ(Show(""), 0);
  EXPECT_EQ(current_mode, 0x13) << "no mode set after an item with K";
  EXPECT_TRUE(PictureAt((320 - W) / 2, (200 - H) / 2));
}

TEST_F(ShowImageTest, WithoutKeepTheModeIsSetAgain) {
  SetVideoMode(0x13);
  Owe(0.0f, 0.0f, 0);
  ASSERT_EQ(Show(""), 0);
  EXPECT_EQ(current_mode, int16_t(mode_640x480x8));
}

TEST_F(ShowImageTest, MissingFileEndsWithNotFound) {
  path = dir.path("none.gif");
  try {
    Show("");
    FAIL() << "no error";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, ERR_NOT_FOUND);
  }
  // The message has to name the path just as the item gave it.
  EXPECT_NE(machine.console_output().find("File not found: " + path + "\n"), std::string::npos);
}

TEST_F(ShowImageTest, BadParameterEndsBeforeTheFileIsRead) {
  try {
    // The file from SetUp is readable, so the code can only come from the parameter text.
    Show("Z");
    FAIL() << "no error";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, ERR_UNKNOWN_PARAM);
  }
}

// Commands during the owed pause, and a quit key waiting when the load ends.
class ShowImageBack : public ShowImageTest {
 protected:
  // The key script goes to the machine when it is constructed, so each script needs a fixture
  // class of its own.
  ShowImageBack() : ShowImageTest(MachineOptions({KeyAt(1.0, KEY_BACKSPACE)}, false)) {}
};

TEST_F(ShowImageBack, BackDuringThePauseLeavesThePictureUnshown) {
  SetVideoMode(0x13);
  const uint16_t free_pages = FreeEmsPages();
  // The owed values and the item's own P3 and O2 are all nonzero, so the zeros checked below must
  // have been set by the back command.
  Owe(5.0f, 2.0f);
  ASSERT_EQ(Show("P3 O2"), 0);
  EXPECT_NEAR(elapsed_ms, 1000, 150) << "returns at the back command";
  EXPECT_EQ(rewindFlag, 1);
  EXPECT_EQ(PlayParams.pause, 0.0f) << "stepping back holds no more";
  EXPECT_EQ(PlayParams.fadeout, 0.0f) << "and fades no more";
  EXPECT_FALSE(PictureAt((320 - W) / 2, (200 - H) / 2));
  EXPECT_EQ(FreeEmsPages(), free_pages);
}

class ShowImageQuit : public ShowImageTest {
 protected:
  ShowImageQuit() : ShowImageTest(MachineOptions({KeyAt(1.0, KEY_ESC)}, false)) {}
};

TEST_F(ShowImageQuit, QuitDuringThePauseEndsTheList) {
  SetVideoMode(0x13);
  const uint16_t free_pages = FreeEmsPages();
  Owe(5.0f, 0.0f);
  // Quitting returns -1, while stepping back returns 0 and is told by rewindFlag.
  EXPECT_EQ(Show(""), -1);
  EXPECT_NEAR(elapsed_ms, 1000, 150);
  EXPECT_EQ(abortFlag, 1);
  EXPECT_FALSE(PictureAt((320 - W) / 2, (200 - H) / 2));
  EXPECT_EQ(FreeEmsPages(), free_pages);
}

TEST_F(ShowImageTest, QuitKeyWaitingAfterTheLoadEndsAtOnce) {
  const uint16_t free_pages = FreeEmsPages();
  // The key is waiting before the load starts; if it went unnoticed, the owed pause would take
  // about 5000 ms.
  machine.push_key(KEY_Q);
  Owe(5.0f, 0.0f);
  EXPECT_EQ(Show(""), -1);
  EXPECT_LT(elapsed_ms, 200) << "no hold";
  // No mode was set in this test, so -1 is still the value from before any picture.
  EXPECT_EQ(current_mode, -1) << "the screen was not touched";
  EXPECT_EQ(FreeEmsPages(), free_pages);
}

TEST_F(ShowImageTest, EnterDuringThePauseEndsItAndShowsThePicture) {
  machine.push_key(KEY_ENTER);
  Owe(5.0f, 0.0f);
  EXPECT_EQ(Show(""), 0);
  EXPECT_LT(elapsed_ms, 300);
  EXPECT_TRUE(PictureAt((640 - W) / 2, (480 - H) / 2));
}

}  // namespace
}  // namespace vistrel::test
