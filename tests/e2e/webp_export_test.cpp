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
    run_ = RunRecorded(dir_, args, keys);
    ASSERT_FALSE(run_.shown.empty()) << run_.result.out << run_.result.err;
  }

  // One frame for each picture --frames wrote, in order, centred on black on the largest
  // screen, none shorter than 2/100 s (browsers show those for 1/10 s). Each starts within a
  // millisecond of its picture's time, or up to 5 ms before it where it took the place of a
  // picture shown too briefly to be a frame (that one, shown under 25 ms, is then missing).
  // The last ends at `end_ms` of the run's clock when given (or 2/100 s after its start).
  void ExpectEveryPictureAtItsTime(double end_ms = -1) {
    webp_ = ReadWithPillow(dir_.path("show.webp"), run_.shown);
    int width = 0, height = 0;
    for (const ShownPicture& p : run_.shown) {
      width = std::max(width, p.width);
      height = std::max(height, p.height);
    }
    EXPECT_EQ(webp_.width, width);
    EXPECT_EQ(webp_.height, height);
    ASSERT_FALSE(webp_.frames.empty());
    int elapsed_ms = 0;
    size_t picture = 0;
    for (size_t i = 0; i < webp_.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_GE(webp_.frames[i].ms, 20);
      auto inner = [&](size_t p) {
        return webp_.frames[i].inner.at({run_.shown[p].width, run_.shown[p].height});
      };
      while (picture < run_.shown.size() && inner(picture).first != run_.shown[picture].crc) {
        const double lasted = picture + 1 < run_.shown.size()
                                  ? run_.shown[picture + 1].ms - run_.shown[picture].ms
                                  : 1e9;
        EXPECT_LT(lasted, 25.0) << "picture " << picture + 1 << " is missing";
        ++picture;
      }
      ASSERT_LT(picture, run_.shown.size()) << "a picture that was not shown";
      EXPECT_TRUE(inner(picture).second) << "black around the picture";
      const double shown_at = run_.shown[picture].ms - run_.shown[0].ms;
      EXPECT_GE(elapsed_ms, shown_at - 6.0) << "started early";
      EXPECT_LE(elapsed_ms, shown_at + 1.0) << "started late";
      elapsed_ms += webp_.frames[i].ms;
      ++picture;
    }
    EXPECT_EQ(picture, run_.shown.size()) << "the last picture is the last frame";
    // A last picture shown under 2/100 s before the end lasts them, past the end.
    const double last_start_ms = elapsed_ms - webp_.frames.back().ms;
    if (end_ms >= 0) {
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
