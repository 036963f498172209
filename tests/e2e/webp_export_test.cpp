// --export=FILE.webp read back by Pillow: every frame is the picture --frames wrote, shown from
// its own millisecond, and the durations add up to the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

// A 320x200 movie, then a 640x480 screen with a picture that fades in and out.
class WebpExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPillow()) GTEST_SKIP() << "Pillow is not installed (python3-pil; run scripts/setup)";
    WriteShowFiles(dir_);
  }

  void Run(const std::string& script, const std::vector<std::string>& options,
           const std::string& keys = "") {
    dir_.write("SHOW.TXT", script);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--export=show.webp", "SHOW.TXT"});
    run_ = RunExported(dir_, args, keys);
    ASSERT_FALSE(run_.shown.empty()) << run_.result.out << run_.result.err;
  }

  // The frames of the run (see ExpectFramesOfTheRun), each at its millisecond, or up to 5 ms
  // before it where it took the place of a picture too short to be a frame. The last ends at
  // `end_ms` of the run's clock when given (or 2/100 s after its start, if later).
  void ExpectEveryPictureAtItsTime(double end_ms = -1) {
    webp_ = ReadWithPillow(dir_.path("show.webp"), run_.shown);
    const int elapsed_ms = ExpectFramesOfTheRun(webp_, run_.shown, 6.0, 1.0);
    if (end_ms >= 0 && !webp_.frames.empty()) {
      const double last_start_ms = elapsed_ms - webp_.frames.back().ms;
      EXPECT_NEAR(elapsed_ms, std::max(end_ms - run_.shown[0].ms, last_start_ms + 20), 1.0);
    }
  }

  TempDir dir_;
  MovieRun run_;
  ReadAnimation webp_;
};

// The show ends by itself: the WebP loops, its last picture shown for its 2 s pause (which
// starts once it is drawn, up to one retrace before it is seen).
TEST_F(WebpExportRun, AShowThatEndsByItselfLoopsWithEveryPictureAtItsMillisecond) {
  Run("A.FLI\nB.GIF I0.5 P2\n", {});
  EXPECT_EQ(run_.result.status, 0) << run_.result.err;
  ASSERT_GT(run_.shown.size(), 10u) << "the fade's steps are pictures too";
  ExpectEveryPictureAtItsTime();
  ASSERT_FALSE(webp_.frames.empty());
  EXPECT_GE(webp_.frames.back().ms, 2000 - 17 - 1);
  EXPECT_LE(webp_.frames.back().ms, 2000 + 1);
  EXPECT_EQ(webp_.loop, "0") << "again and again";
}

// --stop-after: the durations add up to the time the run was told to last, and the WebP
// loops; a run cut short by a key plays once.
TEST_F(WebpExportRun, TheDurationsAddUpToTheRun) {
  Run("A.FLI L0\n", {"--stop-after=1.5"}, "99:Esc");
  EXPECT_EQ(run_.result.status, 0) << run_.result.err;
  ASSERT_GT(run_.shown.size(), 3u) << "the movie played again and again";
  if (run_.shown.back().ms >= 1500.0) run_.shown.pop_back();  // taken as the run ended
  ExpectEveryPictureAtItsTime(1500.0);
  EXPECT_EQ(webp_.loop, "0");

  Run("A.FLI\nB.GIF P5\n", {}, "2:Esc");
  EXPECT_EQ(run_.result.status, 0) << run_.result.err;
  ExpectEveryPictureAtItsTime();
  EXPECT_EQ(webp_.loop, "1") << "played once";
}

}  // namespace
}  // namespace vistrel::test
