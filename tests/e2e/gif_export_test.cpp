// --export read back by independent readers: Pillow for the pictures and the delays,
// ImageMagick and giflib for the frames and delays they find. Each reader is installed by
// scripts/setup; a test says so and is skipped when one is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

const char* const kIdentify = "/usr/bin/identify";
const char* const kGiftext = "/usr/bin/giftext";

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
    WriteShowFiles(dir_);
  }

  // Runs with --frames and --export; the pictures of both are compared.
  void Run(const std::string& script, const std::string& keys = "") {
    dir_.write("SHOW.TXT", script);
    run_ = RunExported(dir_, {"--export=show.gif", "SHOW.TXT"}, keys);
    ASSERT_FALSE(run_.shown.empty()) << run_.result.out << run_.result.err;
    gif_ = ReadWithPillow(dir_.path("show.gif"), run_.shown);
  }

  // The frames of the run (see ExpectFramesOfTheRun): in hundredths of a second rounded on the
  // running total, never drifting, so each starts within 5 ms of its picture, or up to 10 ms
  // before it where it took the place of a picture too short to be a frame.
  void ExpectTheFramesOfTheRun() { ExpectFramesOfTheRun(gif_, run_.shown, 10.0, 5.0); }

  TempDir dir_;
  MovieRun run_;
  ReadAnimation gif_;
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
  run_ = RunExported(dir_, {"--export=AAA.gif", "SHOW.TXT"});
  EXPECT_EQ(run_.result.status, 0) << run_.result.out;
  EXPECT_TRUE(std::filesystem::exists(dir_.path("AAA.gif")));
}

// --stop-after ends an endless show at that time as if it had ended there by itself: status
// 0, and a GIF that loops, its delays adding up to the run.
TEST_F(GifExportRun, StopAfterEndsAnEndlessShowAsIfItEndedThere) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"a script that goes on with itself", "A.FLI\nLINK SHOW.TXT\n"},
      {"a movie played until a key", "A.FLI L0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("SHOW.TXT", c.script);
    // A key still to come: the show waits for it, as a show watched in a window would.
    run_ = RunExported(dir_, {"--stop-after=1.5", "--export=show.gif", "SHOW.TXT"}, "99:Esc");
    EXPECT_EQ(run_.result.status, 0) << run_.result.out << run_.result.err;
    ASSERT_GT(run_.shown.size(), 3u) << "the movie played again and again";
    // The run ends at the first look at the clock from 1.5 s on; a picture --frames took
    // then was not seen for any time.
    EXPECT_LT(run_.shown.back().ms, 1500.0 + 1000.0 / 70);
    if (run_.shown.back().ms >= 1500.0) run_.shown.pop_back();
    gif_ = ReadWithPillow(dir_.path("show.gif"), run_.shown);
    ExpectTheFramesOfTheRun();
    EXPECT_EQ(gif_.loop, "0");
    int total_ms = 0;
    for (const ReadFrame& f : gif_.frames) total_ms += f.ms;
    EXPECT_NEAR(total_ms, 1500.0 - run_.shown[0].ms, 10.0);
  }
}

TEST(StopAfter, RefusesWhatIsNotATime) {
  for (const char* bad :
       {"--stop-after=0", "--stop-after=-1", "--stop-after=soon", "--stop-after="}) {
    SCOPED_TRACE(bad);
    ProgramResult r = RunVistrel({"--headless", "--virtual-clock", bad, "SHOW.TXT"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("--stop-after"), std::string::npos) << r.err;
  }
}

// The demo show as a reader that shows delays under 2/100 s as 1/10 s plays it: at the run's
// own speed, because there are none.
TEST(GifExportDemo, EveryReaderPlaysTheShowAtItsOwnSpeed) {
  const char* const ffprobe = "/usr/bin/ffprobe";
  if (!Installed(ffprobe) || !Installed(kGiftext)) {
    GTEST_SKIP() << "ffprobe or giftext is not installed (ffmpeg, giflib-tools; run scripts/setup)";
  }
  TempDir dir;
  ASSERT_EQ(RunProgram(std::string(VISTREL_BUILD_DIR) + "/make_demo", {dir.path("demo")}).status,
            0);
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock", "--export=show.gif", "SHOW.TXT"},
                                 dir.path("demo"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<int> delays = DelaysWithGiflib(dir.path("demo/show.gif"));
  ASSERT_GT(delays.size(), 100u);
  int total_cs = 0;
  for (int d : delays) total_cs += d;
  EXPECT_GE(*std::min_element(delays.begin(), delays.end()), 2);
  ProgramResult probe = RunProgram(ffprobe, {"-v", "error", "-show_entries", "format=duration",
                                             "-of", "csv=p=0", dir.path("demo/show.gif")});
  ASSERT_EQ(probe.status, 0) << probe.err;
  const double seconds = std::stod(probe.out);
  EXPECT_NEAR(seconds, total_cs / 100.0, total_cs / 100.0 * 0.01);
  EXPECT_GT(seconds, 60.0) << "the demo runs for about a minute";
}

}  // namespace
}  // namespace vistrel::test
