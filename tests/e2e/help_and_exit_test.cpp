// The built program run as a user would: help pages, exit statuses and messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include "control/expected_help.h"
#include "support/run_program.h"

namespace vistrel::test {
namespace {

const std::string kAllPages = HelpPage(1) + HelpPage(2) + HelpPage(3) + HelpPage(4);

TEST(EndToEnd, NoArgumentShowsTheFourPagesAndExitsZero) {
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kAllPages);
  EXPECT_EQ(run.err, "");
}

TEST(EndToEnd, HelpPagesDoNotWaitOnAClosedInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);  // nothing will ever be typed
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock"}, "", fds[0]);
  close(fds[0]);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kAllPages);
}

TEST(EndToEnd, ScriptedKeysTurnThePages) {
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock", "--keys=0:Space,0.5:x,1:Enter"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kAllPages);
}

}  // namespace
}  // namespace vistrel::test
