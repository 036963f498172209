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
constexpr double RETRACE_MS = 1000.0 / 70.0;              // pictures are taken once a field
constexpr double HOLD_STEP_MS = 100.0;                    // holds wait in steps of this

// A gap between two showings, within the retrace syncs a frame's drawing may add (palette
// writes wait for a retrace to start, full pictures for one to end).
struct Gap {
  double lo, hi;
};
Gap Around(double ms) {
  return {ms - 2 * RETRACE_MS - 1, ms + 2 * RETRACE_MS + 1};
}
// frames.log dates a picture that a hold follows by the last retrace of the hold's first step:
// the gap from it looks up to one step shorter, the gap to it up to one step longer.
Gap FromHeld(double ms) {
  return {ms - HOLD_STEP_MS - 2 * RETRACE_MS - 1, ms + 2 * RETRACE_MS + 1};
}
Gap ToHeld(double ms) {
  return {ms - 2 * RETRACE_MS - 1, ms + HOLD_STEP_MS + 2 * RETRACE_MS + 1};
}

void ExpectGaps(const std::vector<double>& times, const std::vector<Gap>& gaps) {
  ASSERT_GE(times.size(), gaps.size() + 1);
  for (size_t i = 0; i < gaps.size(); i++) {
    const double gap = times[i + 1] - times[i];
    EXPECT_GE(gap, gaps[i].lo) << "gap " << i << " at " << times[i + 1];
    EXPECT_LE(gap, gaps[i].hi) << "gap " << i << " at " << times[i + 1];
  }
}

// Pictures of one movie share their palette, so that no frame shows new colours on old pixels.
std::vector<FliPicture> Pictures(int count) {
  std::vector<FliPicture> pictures;
  for (int i = 0; i < count; i++) pictures.push_back(Picture(40, 30, 10, i));
  return pictures;
}

// The movie with its last picture held for one more frame: a frame that changes nothing still
// takes its time, so the last picture is on the screen at a retrace before the movie ends.
std::vector<FliPicture> HoldingLast(std::vector<FliPicture> pictures) {
  pictures.push_back(pictures.back());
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
  const std::vector<FliPicture> pictures = Pictures(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    TempDir dir;
    WriteMovie(dir, "movie.fli", HoldingLast(pictures), c.speed);
    std::vector<std::string> args = {dir.path("movie.fli")};
    std::string params = c.params;
    for (size_t at = 0; at < params.size();) {
      size_t end = params.find(' ', at);
      if (end == std::string::npos) end = params.size();
      args.push_back(params.substr(at, end - at));
      at = end + 1;
    }
    MovieRun run = RunRecorded(dir, args);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    // One pass: every picture once, in order, and no ring frame after the last. (The last
    // picture of a movie played at full speed may end before a retrace shows it.)
    const std::string sequence = Without(ShownSequence(run.shown, pictures), '.');
    EXPECT_EQ(sequence.substr(0, 4), "0123");
    EXPECT_EQ(sequence.find("40"), std::string::npos);
    ExpectGaps(ChangeTimes(run, pictures),
               {Around(c.expected_ms), Around(c.expected_ms), Around(c.expected_ms)});
  }
}

// A frame that is late (here after a one-second hold on the first frame) is shown at once, and
// the frame after it is timed from that moment.
TEST(FliPlay, LateFrameIsShownAtOnce) {
  const std::vector<FliPicture> pictures = Pictures(3);
  TempDir dir;
  WriteMovie(dir, "movie.fli", HoldingLast(pictures), 10);
  MovieRun run = RunRecorded(dir, {dir.path("movie.fli"), "L1", "H1"});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  ASSERT_EQ(times.size(), 3u);
  // Right after the hold, not 10 units later; and the next frame 10 units after that.
  ExpectGaps(times, {FromHeld(1000.0), Around(10 * UNIT_MS)});
}

// Passes: what comes between them for LOOP and REPEAT, and where the header hold falls. Each
// pass is three frames: pictures 0, 1 and 1 again; the ring frame brings picture 0 back.
TEST(FliPlay, PassesForLoopAndRepeat) {
  const std::vector<FliPicture> pictures = Pictures(2);
  constexpr double F = 7 * UNIT_MS;
  struct Case {
    std::vector<std::string> params;
    std::string sequence;   // the movie's pictures in order, '.' other pictures
    std::vector<Gap> gaps;  // between consecutive changes to a movie picture
  };
  const Case cases[] = {
      {{"L1"}, "01", {Around(F)}},
      {{"R3"}, "010101", {Around(F), Around(2 * F), Around(F), Around(2 * F), Around(F)}},
      // A pause after each pass but the last; the ring frame then comes late and at once.
      {{"L3", "P1"},
       "010101",
       {Around(F), Around(F + 1000), Around(F), Around(F + 1000), Around(F)}},
      // A hold on the first frame of every pass for LOOP, of the first pass only for REPEAT.
      {{"L2", "H1"}, "0101", {FromHeld(1000), ToHeld(2 * F), FromHeld(1000)}},
      {{"R2", "H1"}, "0101", {FromHeld(1000), Around(2 * F), Around(F)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0] + (c.params.size() > 1 ? " " + c.params[1] : ""));
    TempDir dir;
    WriteMovie(dir, "movie.fli", HoldingLast(pictures), 7);
    std::vector<std::string> args = {dir.path("movie.fli")};
    args.insert(args.end(), c.params.begin(), c.params.end());
    MovieRun run = RunRecorded(dir, args);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(Without(ShownSequence(run.shown, pictures), '.'), c.sequence);
    std::vector<double> times = ChangeTimes(run, pictures);
    EXPECT_EQ(times.size(), c.gaps.size() + 1);
    ExpectGaps(times, c.gaps);
  }
}

// With a fade-out the pass ends in darkening pictures, and the next pass starts with the
// palette back at once; the last pass's fade-out is left to the end of the run.
TEST(FliPlay, FadeOutBetweenPasses) {
  const std::vector<FliPicture> pictures = Pictures(2);
  TempDir dir;
  WriteMovie(dir, "movie.fli", HoldingLast(pictures), 7);
  MovieRun run = RunRecorded(dir, {dir.path("movie.fli"), "L3", "O1"});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_EQ(Trimmed(ShownSequence(run.shown, pictures)), "01.01.01");
  std::vector<double> times = ChangeTimes(run, pictures);
  ASSERT_EQ(times.size(), 6u);
  // The last frame of the pass, the one-second fade (and the few retraces its reading of the
  // palette waits for), then the ring frame with its palette back in one step.
  const double fade_gap = times[2] - times[1];
  EXPECT_GE(fade_gap, 7 * UNIT_MS + 1000.0);
  EXPECT_LE(fade_gap, 7 * UNIT_MS + 1000.0 + 6 * RETRACE_MS);
  // After the last pass the owed fade-out darkens the last picture before the run ends.
  ASSERT_FALSE(run.shown.empty());
  EXPECT_GT(run.shown.back().ms - times[5], 900.0);
}

// L0 plays until a control key; the key ends the run.
TEST(FliPlay, EndlessLoopEndsOnlyByAKey) {
  const std::vector<FliPicture> pictures = Pictures(2);
  TempDir dir;
  WriteMovie(dir, "movie.fli", pictures, 7);
  MovieRun run = RunRecorded(dir, {dir.path("movie.fli"), "L0"}, "3:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  // Three seconds of 100 ms frames, with nothing between the passes. The frame already waited
  // for when the key came is still drawn, and shown as the run ends.
  ASSERT_GE(times.size(), 25u);
  EXPECT_LT(times.back(), 3000.0 + 7 * UNIT_MS + 2 * RETRACE_MS + 1);
  EXPECT_EQ(Trimmed(ShownSequence(run.shown, pictures)).substr(0, 8), "01010101");
}

// Where no key can ever come, a movie waiting for one goes on as Enter would make it, with one
// line on standard error: endless passes end after the first, a stopped movie plays on.
TEST(FliPlay, KeyOnlyWaitsOfAMovieGoOnWhenNoKeyCanCome) {
  const std::vector<FliPicture> pictures = Pictures(2);
  struct Case {
    std::vector<std::string> params;
    std::string keys;
  };
  const Case cases[] = {
      {{}, ""},            // one named movie loops until a key
      {{"L0"}, ""},        // so does L0
      {{"R0"}, ""},        // and R0, without anything between the passes
      {{"L1"}, "0.05:S"},  // stopped in its first frame, with no key after S
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.params.empty() ? "no L" : c.params[0]) + " keys " + c.keys);
    TempDir dir;
    WriteMovie(dir, "movie.fli", HoldingLast(pictures), 7);
    std::vector<std::string> args = {dir.path("movie.fli")};
    args.insert(args.end(), c.params.begin(), c.params.end());
    MovieRun run = RunRecorded(dir, args, c.keys);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(run.result.err,
              "vistrel: no key can arrive (no window, no terminal, no --keys left): the wait "
              "ends as Enter would end it\n");
    EXPECT_EQ(Without(ShownSequence(run.shown, pictures), '.'), "01");
  }
}

// S stops, A steps one frame while stopped, Enter plays on, Esc quits.
TEST(FliPlay, StopStepAndGoOn) {
  const std::vector<FliPicture> pictures = Pictures(4);
  TempDir dir;
  WriteMovie(dir, "movie.fli", pictures, 7);
  MovieRun run = RunRecorded(dir, {dir.path("movie.fli"), "L0"},
                             "0.55:S,1.5:A,2.0:a,2.2:A,2.5:Enter,3.0:A,3.5:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<double> times = ChangeTimes(run, pictures);
  auto changes_between = [&](double from, double to) {
    return std::count_if(times.begin(), times.end(), [&](double t) { return t > from && t < to; });
  };
  // Keys are looked at between frames: the frame already being waited for at 0.55 s still
  // comes, then nothing until A.
  EXPECT_EQ(changes_between(700, 1500), 0);
  EXPECT_EQ(changes_between(1500, 2000), 1);  // one frame per A
  EXPECT_EQ(changes_between(2000, 2200), 1);
  EXPECT_EQ(changes_between(2200, 2500), 1);
  EXPECT_GE(changes_between(2500, 3500), 8);  // playing again at 100 ms a frame
  // A while playing does nothing: the frames keep their spacing.
  for (size_t i = 1; i < times.size(); i++) {
    if (times[i - 1] > 2600 && times[i] < 3500) {
      EXPECT_NEAR(times[i] - times[i - 1], 7 * UNIT_MS, RETRACE_MS + 1) << "at " << times[i];
    }
  }
}

// + and - change the factor by 1.5 and the frame delay with it; 0 goes back to the movie's own.
TEST(FliPlay, SpeedKeys) {
  const std::vector<FliPicture> pictures = Pictures(4);
  TempDir dir;
  WriteMovie(dir, "movie.fli", pictures, 12);
  MovieRun run = RunRecorded(dir, {dir.path("movie.fli"), "L0", "S2"}, "1:+,2:+,3:0,4:-,5.5:Esc");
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
