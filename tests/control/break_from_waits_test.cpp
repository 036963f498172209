// One Ctrl-C or Ctrl-Break ends the program from every place where it waits, even where it
// makes no DOS call: within 100 ms of emulated time, through the break handler of the playing
// phase, with EMS and XMS given back and the text mode restored.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "host/options.h"
#include "platform/pc.h"
#include "support/program_reset.h"
#include "support/run_main.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

struct WaitCase {
  const char* wait;
  std::vector<std::string> command;
  double break_at;  // emulated seconds
  host::ScriptedKind key = host::ScriptedKind::CtrlC;
  uint32_t ems_kib = 65536;  // 0: the movie streams from DOS memory and XMS
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.wait;
}

class BreakFromWaits : public ::testing::TestWithParam<WaitCase> {
 protected:
  void SetUp() override {
    test::ResetProgram();
    dir.write("PIC.TGA", test::SmallPicture());
    dir.write("MOVIE.FLI", test::TwoPictureMovie(5));
    dir.write("SLOW.FLI", test::TwoPictureMovie(1000));
    dir.enter();
  }
  test::TempDir dir;
};

TEST_P(BreakFromWaits, EndsWithinATenthOfASecondReleasingEverything) {
  const WaitCase& c = GetParam();
  host::Options options;
  options.ems_kib = c.ems_kib;
  options.keys = {{c.break_at, c.key, 0}};
  test::TestMachine machine(options);
  platform::Machine& m = machine.machine();

  EXPECT_EQ(test::RunMain(c.command), 1);
  EXPECT_GE(machine.now_ms(), c.break_at * 1000);
  EXPECT_LE(machine.now_ms(), c.break_at * 1000 + 100);
  if (m.ems()) {
    EXPECT_EQ(m.ems()->free_pages(), m.ems()->total_pages());
  }
  if (m.xms()) {
    EXPECT_EQ(m.xms()->blocks_held(), 0u);
  }
  EXPECT_EQ(test::BiosVideoMode(), 0x03);
  EXPECT_EQ(machine.console_output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, BreakFromWaits,
    ::testing::Values(
        WaitCase{"picture held until a key", {"PIC.TGA", "P"}, 2.0},
        WaitCase{"picture held for 30 s", {"PIC.TGA", "P30"}, 2.04},
        WaitCase{"fade-in of 20 s", {"PIC.TGA", "I20"}, 3.0, host::ScriptedKind::CtrlBreak},
        WaitCase{"last item's fade-out", {"PIC.TGA", "P0.2", "O20"}, 4.0},
        WaitCase{"movie header held until a key", {"MOVIE.FLI", "H"}, 2.0},
        WaitCase{"movie header held for 30 s", {"MOVIE.FLI", "H30"}, 2.07},
        WaitCase{"frame clock of a slow movie", {"SLOW.FLI"}, 5.0},
        WaitCase{"movie from DOS memory and XMS", {"MOVIE.FLI"}, 2.5, host::ScriptedKind::CtrlC, 0},
        WaitCase{"last frame held until a key", {"MOVIE.FLI", "L1", "P"}, 6.0}),
    [](const ::testing::TestParamInfo<WaitCase>& info) {
      std::string name;
      for (char ch : std::string(info.param.wait)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      }
      return name;
    });

// A run that cannot receive a key (headless, no terminal, no scripted key left) ends a hold
// that only a key can end as Enter would end it, instead of hanging.
TEST(KeyOnlyWait, WithoutAnyPossibleKeyEndsAsEnterWould) {
  test::ResetProgram();
  test::TempDir dir;
  dir.write("PIC.TGA", test::SmallPicture());
  dir.write("MOVIE.FLI", test::TwoPictureMovie(5));
  dir.enter();
  for (std::vector<std::string> command :
       {std::vector<std::string>{"PIC.TGA", "P"}, {"MOVIE.FLI", "H", "L1"}}) {
    SCOPED_TRACE(command[0]);
    test::ResetProgram();
    test::TestMachine machine;
    EXPECT_EQ(test::RunMain(command), 0);
    EXPECT_LT(machine.now_ms(), 2000);
  }
}

}  // namespace
}  // namespace vistrel
