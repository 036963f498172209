// FLI movies played by the built program: what is shown, in which order and when, in emulated
// time, for the speeds, the passes and the keys of a movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

using tools::FliPicture;

constexpr double UNIT_MS = 17045.0 / 1193182.0 * 1000.0;  // one frame delay unit, 1/70 s
constexpr double RETRACE_MS = 1000.0 / 70.0;              // pictures are sampled at each retrace

std::vector<FliPicture> Pictures(int count) {
  std::vector<FliPicture> pictures;
  for (int i = 0; i < count; i++) {
    pictures.push_back(Picture(uint8_t(10 + 12 * i), uint8_t(50 - 9 * i), uint8_t(5 * i), i));
  }
  return pictures;
}

std::string Without(std::string s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of('.');
  size_t b = s.find_last_not_of('.');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Times at which the shown picture changed to one of the movie's pictures.
std::vector<double> ChangeTimes(const MovieRun& run, const std::vector<FliPicture>& pictures) {
  std::vector<double> times;
  for (const FliPicture& p : pictures) {
    std::vector<double> t = ShowTimes(run.shown, p);
    times.insert(times.end(), t.begin(), t.end());
  }
  std::sort(times.begin(), times.end());
  return times;
}

TEST(FliPlay, FramesFollowTheHeaderSpeedTimesTheFactor) {
  struct Case {
    const char* params;
    uint16_t speed;
    double expected_ms;  // between two frames
  };
  const Case cases[] = {
      {"L1", 5, 5 * UNIT_MS},
      {"L1 S2", 5, 2 * UNIT_MS},    // trunc(5 x 0.5)
      {"L1 S.5", 7, 14 * UNIT_MS},  // twice as slow
      {"L1", 0, 0.0},               // as fast as frames can be drawn
  };
  const std::vector<FliPicture> pictures = Pictures(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ScratchDir dir;
    WriteMovie(dir, "movie.fli", pictures, c.speed);
    std::vector<std::string> args = {dir.file("movie.fli")};
    std::string params = c.params;
    for (size_t at = 0; at < params.size();) {
      size_t end = params.find(' ', at);
      if (end == std::string::npos) end = params.size();
      args.push_back(params.substr(at, end - at));
      at = end + 1;
    }
    MovieRun run = RunRecorded(dir, args);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    // One pass: every picture once, in order, and no ring frame after the last.
    EXPECT_EQ(Without(ShownSequence(run.shown, pictures), '.'), "0123");
    std::vector<double> times = ChangeTimes(run, pictures);
    ASSERT_EQ(times.size(), 4u);
    for (size_t i = 1; i < times.size(); i++) {
      double gap = times[i] - times[i - 1];
      if (c.expected_ms == 0.0) {
        EXPECT_LE(gap, 2 * RETRACE_MS + 1) << "frame " << i;
      } else {
        EXPECT_NEAR(gap, c.expected_ms, RETRACE_MS + 1) << "frame " << i;
      }
    }
  }
}

// A frame that is late (here after a one-second hold on the first frame) is shown at once, and
// the frame after it is timed from that moment.
TEST(FliPlay, LateFrameIsShownAtOnce) {
  const std::vector<FliPicture> pictures = Pictures(3);
  ScratchDir dir;
  WriteMovie(dir, "movie.fli", pictures, 10);
  MovieRun run = RunRecorded(dir, {dir.file("movie.fli"), "L1", "H1"});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[1] - times[0], 1000.0, RETRACE_MS + 1);  // not 1000 + 10 units
  EXPECT_NEAR(times[2] - times[1], 10 * UNIT_MS, RETRACE_MS + 1);
}

// Passes: what comes between them for LOOP and REPEAT, and where the header hold falls.
TEST(FliPlay, PassesForLoopAndRepeat) {
  const std::vector<FliPicture> pictures = Pictures(2);
  constexpr double FRAME_MS = 7 * UNIT_MS;
  struct Case {
    std::vector<std::string> params;
    std::string sequence;         // the movie's pictures in order, '.' other pictures
    std::vector<double> gaps_ms;  // between consecutive changes to a movie picture
  };
  const Case cases[] = {
      {{"L1"}, "01", {FRAME_MS}},
      {{"R3"}, "010101", {FRAME_MS, FRAME_MS, FRAME_MS, FRAME_MS, FRAME_MS}},
      // A pause after each pass but the last; the ring frame comes late and at once.
      {{"L3", "P1"}, "010101", {FRAME_MS, 1000, FRAME_MS, 1000, FRAME_MS}},
      // A hold on the first frame of every pass for LOOP, of the first pass only for REPEAT.
      {{"L2", "H1"}, "0101", {1000, FRAME_MS, 1000}},
      {{"R2", "H1"}, "0101", {1000, FRAME_MS, FRAME_MS}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0] + (c.params.size() > 1 ? " " + c.params[1] : ""));
    ScratchDir dir;
    WriteMovie(dir, "movie.fli", pictures, 7);
    std::vector<std::string> args = {dir.file("movie.fli")};
    args.insert(args.end(), c.params.begin(), c.params.end());
    MovieRun run = RunRecorded(dir, args);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(Without(ShownSequence(run.shown, pictures), '.'), c.sequence);
    std::vector<double> times = ChangeTimes(run, pictures);
    ASSERT_EQ(times.size(), c.gaps_ms.size() + 1);
    for (size_t i = 0; i < c.gaps_ms.size(); i++) {
      EXPECT_NEAR(times[i + 1] - times[i], c.gaps_ms[i], RETRACE_MS + 1) << "gap " << i;
    }
  }
}

// With a fade-out the pass ends in darkening pictures, and the next pass starts with the
// palette back at once; the last pass's fade-out is left to the end of the run.
TEST(FliPlay, FadeOutBetweenPasses) {
  const std::vector<FliPicture> pictures = Pictures(2);
  ScratchDir dir;
  WriteMovie(dir, "movie.fli", pictures, 7);
  MovieRun run = RunRecorded(dir, {dir.file("movie.fli"), "L3", "O1"});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_EQ(Trimmed(ShownSequence(run.shown, pictures)), "01.01.01");
  std::vector<double> times = ChangeTimes(run, pictures);
  ASSERT_EQ(times.size(), 6u);
  // The fade takes a second; then the ring frame is shown with its palette in one step.
  EXPECT_NEAR(times[2] - times[1], 1000.0, 3 * RETRACE_MS);
  // After the last pass the owed fade-out darkens the last picture before the run ends.
  ASSERT_FALSE(run.shown.empty());
  EXPECT_GT(run.shown.back().ms - times[5], 900.0);
}

// L0 plays until a control key; the key ends the run.
TEST(FliPlay, EndlessLoopEndsOnlyByAKey) {
  const std::vector<FliPicture> pictures = Pictures(2);
  ScratchDir dir;
  WriteMovie(dir, "movie.fli", pictures, 7);
  MovieRun run = RunRecorded(dir, {dir.file("movie.fli"), "L0"}, "3:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  // Three seconds of 100 ms frames, with nothing between the passes.
  ASSERT_GE(times.size(), 25u);
  EXPECT_LT(times.back(), 3000.0 + RETRACE_MS);
  EXPECT_EQ(Trimmed(ShownSequence(run.shown, pictures)).substr(0, 8), "01010101");
}

// S stops, A steps one frame while stopped, Enter plays on, Esc quits.
TEST(FliPlay, StopStepAndGoOn) {
  const std::vector<FliPicture> pictures = Pictures(4);
  ScratchDir dir;
  WriteMovie(dir, "movie.fli", pictures, 7);
  MovieRun run =
      RunRecorded(dir, {dir.file("movie.fli"), "L0"}, "0.55:S,1.5:A,2.0:a,2.2:A,2.5:Enter,3.5:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  auto changes_between = [&](double from, double to) {
    return std::count_if(times.begin(), times.end(), [&](double t) { return t > from && t < to; });
  };
  EXPECT_EQ(changes_between(600, 1500), 0);   // stopped
  EXPECT_EQ(changes_between(1500, 2000), 1);  // one frame per A
  EXPECT_EQ(changes_between(2000, 2200), 1);
  EXPECT_EQ(changes_between(2200, 2500), 1);
  EXPECT_GE(changes_between(2500, 3500), 8);  // playing again at 100 ms a frame
  // A while playing does nothing: the frames after Enter keep their spacing.
}

// + and - change the factor by 1.5 and the frame delay with it; 0 goes back to the movie's own.
TEST(FliPlay, SpeedKeys) {
  const std::vector<FliPicture> pictures = Pictures(4);
  ScratchDir dir;
  WriteMovie(dir, "movie.fli", pictures, 12);
  MovieRun run = RunRecorded(dir, {dir.file("movie.fli"), "L0", "S2"}, "1:+,2:+,3:0,4:-,5.5:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  struct Window {
    double from, to, expected_ms;
  };
  const Window windows[] = {
      {0, 1000, 6 * UNIT_MS},      // S2: 12 x 0.5
      {1300, 2000, 4 * UNIT_MS},   // 12 x 0.5 / 1.5
      {2300, 3000, 2 * UNIT_MS},   // 12 x 0.5 / 2.25 = 2.67
      {3300, 4000, 12 * UNIT_MS},  // the movie's own delay, not the item's S2
      {4500, 5500, 18 * UNIT_MS},  // 12 x 1.5
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.from);
    int gaps = 0;
    for (size_t i = 1; i < times.size(); i++) {
      if (times[i - 1] >= w.from && times[i] <= w.to) {
        EXPECT_NEAR(times[i] - times[i - 1], w.expected_ms, RETRACE_MS + 1) << "at " << times[i];
        gaps++;
      }
    }
    EXPECT_GE(gaps, 2);
  }
}

}  // namespace
}  // namespace vistrel::test
