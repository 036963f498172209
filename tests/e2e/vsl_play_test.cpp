// VSL movies played by the built program: what is shown, in which order and when, in emulated
// time, for both families, their time stamps and delays, fade-in, passes and the stop and step
// keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"
#include "lib/vsl_writer.h"
#include "support/run_program.h"
#include "support/vsl_pictures.h"

namespace vistrel::test {
namespace {

using tools::VslFamily;
using tools::VslPicture;

constexpr double RETRACE_MS = 1000.0 / 70.0;  // one field: pictures are taken once a field

// The movie's pictures as the run support compares them: pixels and palette.
std::vector<tools::FliPicture> AsShown(const std::vector<VslPicture>& pictures) {
  std::vector<tools::FliPicture> shown;
  for (const VslPicture& p : pictures) shown.push_back({p.pixels, p.palette});
  return shown;
}

std::string Movie(VslFamily family) {
  return family == VslFamily::Direct ? "direct" : "four-plane";
}

// Times at which the shown picture changed to one of the movie's pictures, in order.
std::vector<double> ChangeTimes(const MovieRun& run, const std::vector<tools::FliPicture>& shown) {
  std::vector<double> times;
  for (const auto& p : shown) {
    const std::vector<double> t = ShowTimes(run.shown, p);
    times.insert(times.end(), t.begin(), t.end());
  }
  std::sort(times.begin(), times.end());
  return times;
}

std::string Played(const MovieRun& run, const std::vector<tools::FliPicture>& shown) {
  std::string s = ShownSequence(run.shown, shown);
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  return s;
}

// The direct family stamps its frames in units of 30 ms (the delay is the distance to the next
// stamp, the last frame gets none); the four-plane page kinds carry their delays in ms. Both
// scale with S.
TEST(VslPlay, DelaysFromStampsAndDelaysScaleWithTheSpeed) {
  struct Case {
    VslFamily family;
    std::vector<uint16_t> times;
    const char* speed;
    std::vector<double> gaps;  // 0 to 1, 1 to 2, 2 to 0 of the second pass
  };
  const Case cases[] = {
      {VslFamily::Direct, {0, 4, 10}, "S1", {120, 180, 0}},
      {VslFamily::Direct, {0, 4, 10}, "S2", {60, 90, 0}},
      {VslFamily::Planar, {120, 180, 0}, "S1", {120, 180, 0}},
      {VslFamily::Planar, {120, 180, 0}, "S2", {60, 90, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Movie(c.family) + " " + c.speed);
    std::vector<VslPicture> pictures = VslPictures(3);
    for (size_t i = 0; i < 3; ++i) {
      pictures[i].time = c.times[i];
      pictures[i].kind = c.family == VslFamily::Direct ? tools::VSL_RLL : tools::VSL_RLL4;
    }
    TempDir dir;
    dir.write("MOVIE.VSL", tools::EncodeVsl(pictures, c.family));
    const MovieRun run = RunRecorded(dir, {"MOVIE.VSL", "L2", c.speed});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    const auto shown = AsShown(pictures);
    // The second pass reads the file again from its first frame; the last frame of the run is
    // shown too, though it has no time of its own.
    EXPECT_EQ(Played(run, shown), "012012");
    const std::vector<double> times = ChangeTimes(run, shown);
    ASSERT_GE(times.size(), 5u);
    // From the second picture on: 1 to 2, 2 to 0 of the next pass, 0 to 1. (The first picture
    // of the run comes a retrace late: its palette is written in the retrace that flips to it.)
    const double gaps[] = {c.gaps[1], c.gaps[2], c.gaps[0]};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(times[i + 2] - times[i + 1], gaps[i], RETRACE_MS + 1) << "gap " << i;
    }
  }
}

// With I the first frame is drawn under a black palette and fades in after it is shown; H
// then holds it in full colour.
TEST(VslPlay, FadeInOnTheFirstFrame) {
  for (VslFamily family : {VslFamily::Direct, VslFamily::Planar}) {
    SCOPED_TRACE(Movie(family));
    const std::vector<VslPicture> pictures = VslPictures(2);
    TempDir dir;
    dir.write("MOVIE.VSL", tools::EncodeVsl(pictures, family));
    const MovieRun run = RunRecorded(dir, {"MOVIE.VSL", "L1", "I1", "H1"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    const auto shown = AsShown(pictures);
    EXPECT_EQ(Played(run, shown).substr(0, 1), "0");
    const std::vector<double> first = ShowTimes(run.shown, shown[0]);
    ASSERT_FALSE(first.empty());
    // Black, then a second of fade steps: dozens of darker pictures before the full one.
    size_t steps = 0;
    while (steps < run.shown.size() && run.shown[steps].ms < first[0]) ++steps;
    EXPECT_GE(steps, 50u);
    EXPECT_NEAR(first[0] - run.shown[1].ms, 1000.0, 3 * RETRACE_MS);  // from the first step
  }
}

// S stops on the frame shown; each A then shows exactly one more; Esc ends the run.
TEST(VslPlay, StopAndStepInBothFamilies) {
  for (VslFamily family : {VslFamily::Direct, VslFamily::Planar}) {
    SCOPED_TRACE(Movie(family));
    std::vector<VslPicture> pictures = VslPictures(8);
    for (size_t i = 0; i < pictures.size(); ++i) {
      pictures[i].time = family == VslFamily::Direct ? uint16_t(7 * i) : 210;  // 210 ms each
    }
    TempDir dir;
    dir.write("MOVIE.VSL", tools::EncodeVsl(pictures, family));
    const MovieRun run = RunRecorded(dir, {"MOVIE.VSL", "L0"}, "0.5:S,1.5:A,2.5:a,3.5:Esc");
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    const auto shown = AsShown(pictures);
    EXPECT_EQ(Played(run, shown), "01234");
    const std::vector<double> times = ChangeTimes(run, shown);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times[3], 1500.0, 2 * RETRACE_MS);
    EXPECT_NEAR(times[4], 2500.0, 2 * RETRACE_MS);
  }
}

TEST(VslPlay, InvalidTypeEndsWithItsMessage) {
  TempDir dir;
  const std::vector<VslPicture> pictures = VslPictures(1);
  tools::Bytes movie = tools::EncodeVsl(pictures, VslFamily::Direct);
  const tools::Bytes bad = tools::VslFrame(10, 0x4003, {});  // the good frame shows 300 ms
  movie.insert(movie.end(), bad.begin(), bad.end());
  dir.write("BAD.VSL", movie);
  const MovieRun run = RunRecorded(dir, {"BAD.VSL"});
  EXPECT_EQ(run.result.status, 18);
  EXPECT_EQ(run.result.out, "Unexpected End of File: BAD.VSL\n");
  EXPECT_EQ(Played(run, AsShown(pictures)), "0") << "the good frame was shown first";
}

// The small command: picture files in, a movie out that plays them in order, every picture
// for its time, the last one included.
TEST(VslPlay, WriteVslCommandMakesAMovieOfEachFamily) {
  const std::string write_vsl = std::string(VISTREL_BUILD_DIR) + "/write_vsl";
  std::vector<VslPicture> pictures = VslPictures(3);
  pictures[2].palette = VslPalette(4);
  TempDir dir;
  std::vector<std::string> files;
  for (size_t i = 0; i < pictures.size(); ++i) {
    tools::Bytes bytes = pictures[i].pixels;
    // The second picture keeps the first one's palette.
    if (i != 1) {
      for (uint8_t v : pictures[i].palette) bytes.push_back(uint8_t(v << 2));
    }
    std::string name = "P";
    name += char('0' + i);
    files.push_back(name + ".RAW");
    dir.write(files.back(), bytes);
  }
  const auto shown = AsShown(pictures);
  for (const char* family : {"", "--planar"}) {
    SCOPED_TRACE(family);
    std::vector<std::string> args;
    if (*family) args.push_back(family);
    args.push_back("--delay=150");
    args.push_back("M.VSL");
    args.insert(args.end(), files.begin(), files.end());
    const ProgramResult made = RunProgram(write_vsl, args, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    const MovieRun run = RunRecorded(dir, {"M.VSL", "L1"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(Played(run, shown), "012");
    const std::vector<double> times = ChangeTimes(run, shown);
    ASSERT_EQ(times.size(), 3u);
    // The last picture brings its own palette, written in the retrace before the field that
    // shows the picture: it comes on time, within the field its frame waited for.
    EXPECT_NEAR(times[2] - times[1], 150.0, RETRACE_MS + 1);
  }
  dir.write("SHORT.RAW", tools::Bytes(100));
  const ProgramResult refused = RunProgram(write_vsl, {"X.VSL", "SHORT.RAW"}, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "write_vsl: SHORT.RAW is not a 320x200 picture (64,000 or 64,768 bytes)\n");
}

}  // namespace
}  // namespace vistrel::test
