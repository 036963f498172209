// --export read back by independent readers: Pillow for the pictures and the delays,
// ImageMagick and giflib for the frames and delays they find. Each reader is installed by
// scripts/setup; a test says so and is skipped when one is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"
#include "lib/gif_writer.h"
#include "lib/picture_pattern.h"

namespace vistrel::test {
namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kIdentify = "/usr/bin/identify";
const char* const kGiftext = "/usr/bin/giftext";

bool Installed(const char* program) {
  return std::filesystem::exists(program);
}

bool HasPillow() {
  return Installed(kPython) && RunProgram(kPython, {"-c", "import PIL"}).status == 0;
}

// A frame as Pillow reads it, with the picture of the size asked for taken from its middle.
struct ReadFrame {
  int ms = 0;
  uint32_t crc = 0;
  bool black_around = false;
};
struct ReadGif {
  int width = 0, height = 0;
  std::string loop;  // "none" without a loop extension
  std::vector<ReadFrame> frames;
};

ReadGif ReadWithPillow(const std::string& gif, const std::vector<ShownPicture>& shown) {
  std::vector<std::string> args = {VISTREL_SOURCE_DIR "/tests/e2e/gif_frames.py", gif};
  for (const ShownPicture& p : shown) {
    args.push_back(std::to_string(p.width) + "x" + std::to_string(p.height));
  }
  ProgramResult r = RunProgram(kPython, args);
  EXPECT_EQ(r.status, 0) << r.err;
  ReadGif read;
  std::istringstream in(r.out);
  size_t count = 0;
  in >> read.width >> read.height >> read.loop >> count;
  std::string crc;
  ReadFrame f;
  while (in >> f.ms >> crc >> f.black_around) {
    f.crc = uint32_t(std::stoul(crc, nullptr, 16));
    read.frames.push_back(f);
  }
  EXPECT_EQ(read.frames.size(), count);
  return read;
}

// Delays in 1/100 s as another reader finds them, one per frame.
std::vector<int> DelaysWithImageMagick(const std::string& gif) {
  ProgramResult r = RunProgram(kIdentify, {"-format", "%T\n", gif});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<int> delays;
  std::istringstream in(r.out);
  for (int d; in >> d;) delays.push_back(d);
  return delays;
}

std::vector<int> DelaysWithGiflib(const std::string& gif) {
  ProgramResult r = RunProgram(kGiftext, {gif});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("GIF file terminated normally."), std::string::npos) << r.out;
  std::vector<int> delays;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("DelayTime: ");
    if (at != std::string::npos) delays.push_back(std::stoi(line.substr(at + 11)));
  }
  return delays;
}

// A show of a 320x200 movie, then a 640x480 screen with a picture that fades in and out.
class GifExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPillow()) GTEST_SKIP() << "Pillow is not installed (python3-pil; run scripts/setup)";
    WriteMovie(dir_, "A.FLI",
               {Picture(10, 20, 30, 0), Picture(40, 20, 30, 1), Picture(40, 50, 30, 2)}, 5);
    tools::GifPicture picture;
    picture.width = 160;
    picture.height = 120;
    picture.global_palette = tools::GreyRampPalette();
    picture.frames.push_back({0, 0, 160, 120, tools::PhotoPixels(160, 120), {}, false});
    dir_.write("B.GIF", tools::WriteGif(picture));
  }

  // Runs with --frames and --export; the pictures of both are compared.
  void Run(const std::string& script, const std::string& keys = "") {
    dir_.write("SHOW.TXT", script);
    run_ = RunRecorded(dir_, {"--export=show.gif", "SHOW.TXT"}, keys);
    ASSERT_FALSE(run_.shown.empty()) << run_.result.out << run_.result.err;
    gif_ = ReadWithPillow(dir_.path("show.gif"), run_.shown);
  }

  // Every frame of the GIF is the picture --frames wrote, centred on black on the largest
  // screen, and lasts until the next one (to the nearest 1/100 s, never drifting).
  void ExpectTheFramesOfTheRun() {
    ASSERT_EQ(gif_.frames.size(), run_.shown.size());
    int width = 0, height = 0;
    for (const ShownPicture& p : run_.shown) {
      width = std::max(width, p.width);
      height = std::max(height, p.height);
    }
    EXPECT_EQ(gif_.width, width);
    EXPECT_EQ(gif_.height, height);
    int elapsed_ms = 0;
    for (size_t i = 0; i < gif_.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_EQ(gif_.frames[i].crc, run_.shown[i].crc);
      EXPECT_TRUE(gif_.frames[i].black_around);
      elapsed_ms += gif_.frames[i].ms;
      if (i + 1 < run_.shown.size()) {
        EXPECT_NEAR(elapsed_ms, run_.shown[i + 1].ms - run_.shown[0].ms, 5.0);
      }
    }
  }

  TempDir dir_;
  MovieRun run_;
  ReadGif gif_;
};

TEST_F(GifExportRun, AShowThatEndsByItselfLoops) {
  Run("A.FLI\nB.GIF I0.5 P1 O0.5\n");
  EXPECT_EQ(run_.result.status, 0) << run_.result.out;
  ExpectTheFramesOfTheRun();
  EXPECT_EQ(gif_.width, 640) << "the 320x200 movie is centred on the picture's screen";
  EXPECT_EQ(gif_.loop, "0") << "again and again";
  std::vector<int> pillow_delays;
  for (const ReadFrame& f : gif_.frames) pillow_delays.push_back(f.ms / 10);
  if (Installed(kIdentify)) {
    EXPECT_EQ(DelaysWithImageMagick(dir_.path("show.gif")), pillow_delays);
  } else {
    ADD_FAILURE() << "ImageMagick is not installed (imagemagick; run scripts/setup)";
  }
  if (Installed(kGiftext)) {
    EXPECT_EQ(DelaysWithGiflib(dir_.path("show.gif")), pillow_delays);
  } else {
    ADD_FAILURE() << "giflib's tools are not installed (giflib-tools; run scripts/setup)";
  }
}

TEST_F(GifExportRun, ARunCutShortIsCompleteAndPlaysOnce) {
  struct Case {
    const char* name;
    const char* script;
    const char* keys;
    int status;
  };
  const Case cases[] = {
      {"Esc during the picture", "A.FLI\nB.GIF P5\n", "2:Esc", 0},
      {"an error on the second line", "A.FLI\nMISSING.GIF\n", "", 5},
      {"q during the movie", "A.FLI\nB.GIF P5\n", "0.1:q", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.script, c.keys);
    EXPECT_EQ(run_.result.status, c.status) << run_.result.out;
    ExpectTheFramesOfTheRun();
    EXPECT_EQ(gif_.loop, "none");
  }
}

// The delays add up to the time the show ran: the last picture lasts until the run ends, after
// its 2 s pause (which starts once it is drawn, up to one retrace before it is seen).
TEST_F(GifExportRun, TheDelaysAddUpToTheRun) {
  Run("B.GIF P2\n");
  ExpectTheFramesOfTheRun();
  ASSERT_FALSE(gif_.frames.empty());
  EXPECT_GE(gif_.frames.back().ms, 2000 - 17 - 5);
  EXPECT_LE(gif_.frames.back().ms, 2000 + 5);
}

// The GIF being written is not part of the show, even where the show's names would find it.
TEST_F(GifExportRun, TheFileBeingWrittenIsNotPlayed) {
  dir_.write("SHOW.TXT", "*.GIF\n");
  run_ = RunRecorded(dir_, {"--export=AAA.gif", "SHOW.TXT"});
  EXPECT_EQ(run_.result.status, 0) << run_.result.out;
  EXPECT_TRUE(std::filesystem::exists(dir_.path("AAA.gif")));
}

}  // namespace
}  // namespace vistrel::test
