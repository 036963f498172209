// Where an export starts: a single movie's run begins with the black screen of its mode set,
// which would be a video's poster frame and a black flash in every loop of a GIF. The export
// leaves it out and starts with the first picture that is not all black, its time shifted;
// --export-from-start keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

TEST(ExportStart, TheExportStartsWithTheFirstPictureThatIsNotAllBlack) {
  if (!HasPillow()) GTEST_SKIP() << "Pillow is not installed (python3-pil; run scripts/setup)";
  TempDir dir;
  WriteShowFiles(dir);
  for (const char* name : {"a.gif", "a.webp"}) {
    int total_ms[2] = {};
    double black_ms = 0;
    for (const bool from_start : {false, true}) {
      SCOPED_TRACE(std::string(name) + (from_start ? " from the start" : ""));
      std::vector<std::string> args = {std::string("--export=") + name};
      if (from_start) args.push_back("--export-from-start");
      args.push_back("A.FLI");
      MovieRun run = RunRecorded(dir, args);
      ASSERT_EQ(run.result.status, 0) << run.result.err;
      ASSERT_GE(run.shown.size(), 2u);
      ASSERT_TRUE(IsAllBlack(run.shown[0])) << "the mode set's screen comes first";
      ASSERT_FALSE(IsAllBlack(run.shown[1]));
      black_ms = run.shown[1].ms - run.shown[0].ms;
      ASSERT_GT(black_ms, 20.0);
      ReadAnimation read = ReadWithPillow(dir.path(name), run.shown);
      ASSERT_FALSE(read.frames.empty());
      const uint32_t first = read.frames[0].inner.at({320, 200}).first;
      EXPECT_EQ(first, run.shown[from_start ? 0 : 1].crc);
      for (const ReadFrame& f : read.frames) total_ms[from_start] += f.ms;
    }
    EXPECT_NEAR(total_ms[1] - total_ms[0], black_ms, 10.0) << "the times are shifted";
  }
}

// Like the video's scale and quality, it goes with an export alone.
TEST(ExportStart, FromTheStartNeedsAnExport) {
  ProgramResult r = RunVistrel({"--headless", "--virtual-clock", "--export-from-start", "A.FLI"});
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find("--export-from-start needs --export=FILE"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vistrel::test
