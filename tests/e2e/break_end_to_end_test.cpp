// Ctrl-C through the whole program: the break waits for a DOS call, and which handler is in
// place then decides the exit status.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

TEST(BreakEndToEnd, CtrlCDuringAHoldEndsTheProgramAtTheNextFileOpenWithStatusOne) {
  test::TempDir dir;
  dir.write("A.TGA", test::SmallPicture());
  dir.write("B.TGA", test::SmallPicture());
  test::ProgramResult quiet =
      test::RunVistrel({"--headless", "--virtual-clock", "*.TGA", "P3"}, dir.path());
  EXPECT_EQ(quiet.status, 0) << quiet.out << quiet.err;
  test::ProgramResult broken = test::RunVistrel(
      {"--headless", "--virtual-clock", "--keys=1:CtrlC", "*.TGA", "P3"}, dir.path());
  EXPECT_EQ(broken.status, 1) << broken.out << broken.err;
}

TEST(BreakEndToEnd, CtrlBreakBeforeMemoryIsSetUpEndsAtOnceWithStatusZero) {
  // With no argument the help pages are the first console output: the break pending from the
  // start is acted on there, by the first handler, before anything is written.
  test::ProgramResult r = test::RunVistrel({"--headless", "--virtual-clock", "--keys=0:CtrlBreak"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace vistrel
