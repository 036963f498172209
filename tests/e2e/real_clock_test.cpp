// Fades and holds on the real clock take the time they take on the emulated clock, and show the
// same pictures. Only lower bounds are checked, and on the real clock only times counted from the
// start of the run: a busy machine can make a real run slower, never faster, but it can log the
// first picture of a fade late, which shortens that fade as measured between two pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

struct Logged {
  double ms;
  std::string crc;
};

std::vector<Logged> ReadLog(const std::string& dir) {
  std::vector<Logged> out;
  std::ifstream log(dir + "/frames.log");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream in(line);
    std::string number, w, h;
    Logged f{};
    in >> number >> f.ms >> w >> h >> f.crc;
    out.push_back(f);
  }
  return out;
}

// The three waits of the show below, in seconds, measured between pictures of the log: the hold
// after the first fade-in, the fade-out after it and the second fade-in. The first picture is the
// black screen, the last the picture at full brightness.
struct Waits {
  double hold = 0, fade_out = 0, second_fade_in = 0;
  // When each wait ended, in seconds since the run started.
  double hold_end = 0, fade_out_end = 0, second_fade_in_end = 0;
};

bool Measure(const std::vector<Logged>& log, Waits& w, std::string& why) {
  if (log.size() < 4) {
    why = "only " + std::to_string(log.size()) + " pictures";
    return false;
  }
  const std::string black = log.front().crc, full = log.back().crc;
  size_t i = 0;
  auto find = [&](const std::string& crc, bool equal) {
    while (i < log.size() && (log[i].crc == crc) != equal) ++i;
    return i < log.size();
  };
  if (!find(full, true)) return why = "no full picture", false;
  const double full_at = log[i].ms;
  if (!find(full, false)) return why = "no fade-out", false;
  const double out_from = log[i].ms;
  if (!find(black, true)) return why = "no black after the fade-out", false;
  const double black_at = log[i].ms;
  if (!find(black, false)) return why = "no second fade-in", false;
  const double in_from = log[i].ms;
  if (!find(full, true)) return why = "the second fade-in does not end", false;
  w.hold = (out_from - full_at) / 1000;
  w.fade_out = (black_at - out_from) / 1000;
  w.second_fade_in = (log[i].ms - in_from) / 1000;
  w.hold_end = out_from / 1000;
  w.fade_out_end = black_at / 1000;
  w.second_fade_in_end = log[i].ms / 1000;
  return true;
}

// Every picture of `want` appears in `got` in the same order. A real run may show a picture more
// (a retrace that came while the machine was busy elsewhere, in the middle of a palette write)
// but must never skip one.
bool ShowsInOrder(const std::vector<Logged>& want, const std::vector<Logged>& got) {
  size_t j = 0;
  for (const Logged& w : want) {
    while (j < got.size() && got[j].crc != w.crc) ++j;
    if (j == got.size()) return false;
    ++j;
  }
  return true;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool OnPath(const std::string& program) {
  return RunProgram("/bin/sh", {"-c", "command -v " + program}).status == 0;
}

struct Case {
  const char* name;
  bool window;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class RealClock : public ::testing::TestWithParam<Case> {};

TEST_P(RealClock, FadesAndHoldsTakeTheirTimeAndShowTheEmulatedPictures) {
  const Case c = GetParam();
  if (c.window && !OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run not found (package xvfb)";
  TempDir dir;
  dir.write("A.TGA", SmallPicture());
  dir.write("B.TGA", SmallPicture());
  // The hold ends the first item's first fade-in; the fade-out and the second item's fade-in
  // come after it, where the retrace waits used to be lost.
  dir.write("SHOW.TXT", std::string("A.TGA I1 P1 O1\nB.TGA I1 P.1\n"));

  const std::string show = dir.path("SHOW.TXT");
  ProgramResult emulated = RunVistrel(
      {"--headless", "--virtual-clock", "--frames=" + dir.path("emulated"), show}, dir.path());
  ASSERT_EQ(emulated.status, 0) << emulated.err;
  const std::string frames = "--frames=" + dir.path("real");
  ProgramResult real =
      // The window's libraries (D-Bus) keep memory to the end on purpose: a leak check of the
      // sanitized build would count it against the program, as the window tests also say.
      c.window ? RunProgram(
                     "/bin/sh",
                     {"-c", "ASAN_OPTIONS=detect_leaks=0 exec xvfb-run -a '" VISTREL_BINARY "' '" +
                                frames + "' '" + show + "'"})
               : RunVistrel({"--headless", frames, show}, dir.path());
  ASSERT_EQ(real.status, 0) << real.err;

  const std::vector<Logged> want = ReadLog(dir.path("emulated"));
  const std::vector<Logged> got = ReadLog(dir.path("real"));
  std::string why;
  Waits e, r;
  ASSERT_TRUE(Measure(want, e, why)) << "emulated: " << why;
  ASSERT_TRUE(Measure(got, r, why)) << "real: " << why;
  EXPECT_GE(e.hold, 0.95);
  EXPECT_GE(e.fade_out, 0.95);
  EXPECT_GE(e.second_fade_in, 0.95);
  // A wait lost on the real clock (a fade that does not wait for the retrace) brings every end
  // after it a second early; load only brings them later.
  EXPECT_GE(r.hold_end, 0.95 * e.hold_end);
  EXPECT_GE(r.fade_out_end, 0.95 * e.fade_out_end);
  EXPECT_GE(r.second_fade_in_end, 0.95 * e.second_fade_in_end);
  EXPECT_EQ(got.back().crc, want.back().crc);
  // Under the sanitizers each port access costs several times what it costs in the program
  // people run, and a fade's step can then still be in the writing when its field is shown: a
  // step goes unseen now and then (150 of 151, alone on a quiet machine). The times above
  // still catch a wait that is lost; every picture shown is checked in the program people run.
  if (!kSanitized) {
    EXPECT_TRUE(ShowsInOrder(want, got))
        << want.size() << " pictures emulated, " << got.size() << " real";
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, RealClock,
                         ::testing::Values(Case{"Headless", false}, Case{"Window", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistrel::test
