// Ctrl-C and Ctrl-Break on the built program: how it ends in each phase.
#include <gtest/gtest.h>

#include <vector>

#include "control/expected_help.h"
#include "lib/fli_writer.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

// A two-picture movie that, named alone, plays until a control key.
std::vector<uint8_t> LoopingMovie() {
  std::vector<tools::FliPicture> pictures(2);
  for (int i = 0; i < 2; ++i) {
    pictures[i].pixels.assign(tools::FLI_PICTURE_BYTES, uint8_t(i + 1));
    pictures[i].palette.assign(tools::FLI_PALETTE_BYTES, uint8_t(20 * i));
  }
  return tools::EncodeFli(pictures, 5);
}

TEST(BreakKeys, CtrlCOrBreakWhileAMoviePlaysEndsWithOne) {
  TempDir dir;
  dir.write("MOVIE.FLI", LoopingMovie());
  for (const char* key : {"CtrlC", "CtrlBreak"}) {
    SCOPED_TRACE(key);
    ProgramResult run =
        RunVistrel({"--headless", "--virtual-clock", std::string("--keys=1.5:") + key, "MOVIE.FLI"},
                   dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
  }
}

TEST(BreakKeys, MovieWithoutBreakRunsUntilAControlKey) {
  TempDir dir;
  dir.write("MOVIE.FLI", LoopingMovie());
  ProgramResult run =
      RunVistrel({"--headless", "--virtual-clock", "--keys=1.5:Esc", "MOVIE.FLI"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST(BreakKeys, BreakBeforeMemoryIsSetUpEndsAtOnceWithZero) {
  // Without the break this start fails for lack of DOS memory (status 1 and a message).
  ProgramResult run =
      RunVistrel({"--headless", "--virtual-clock", "--keys=0:CtrlBreak", "--dos=100", "A.FLI"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST(BreakKeys, TooLittleDosMemoryEndsWithCodeOne) {
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock", "--dos=100", "A.FLI"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Requires at least 200K of DOS memory for operation.\n");
}

TEST(BreakKeys, BreakWhileAHelpPageWaitsEndsAtOnceWithZero) {
  // The later key keeps the page waiting; the break is acted on there by the first handler.
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock", "--keys=1:CtrlC,30:Enter"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, HelpPage(1));
}

TEST(BreakKeys, AHoldOnlyAKeyCanEndEndsAsEnterWhenNoKeyCanCome) {
  TempDir dir;
  dir.write("MOVIE.FLI", LoopingMovie());
  for (const char* hold : {"P", "H"}) {
    SCOPED_TRACE(hold);
    ProgramResult run =
        RunVistrel({"--headless", "--virtual-clock", "MOVIE.FLI", "L1", hold}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "vistrel: no key can arrive (no window, no terminal, no --keys left): the wait "
              "ends as Enter would end it\n");
  }
}

}  // namespace
}  // namespace vistrel::test
