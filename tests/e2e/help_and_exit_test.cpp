// The built program run as a user would: help pages, exit statuses and messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "control/expected_help.h"
#include "support/run_program.h"

namespace vistrel::test {
namespace {

const std::string kAllPages = HelpPagesInARow();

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

// Standard input a terminal where nobody types, standard output a file or a pipe (`vistrel >
// help.txt`, `vistrel | head -3`): the prompts would be read by nobody, so the pages follow one
// another and the program ends. The terminal is a pseudo-terminal; `timeout` turns a wait into
// status 124 instead of a hung test.
TEST(EndToEnd, HelpPagesDoNotWaitWhenTheOutputIsNoTerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(isatty(slave), 1);
  const std::string program = "timeout 10 '" VISTREL_BINARY "' --headless --virtual-clock";
  const std::string first_lines =
      kAllPages.substr(0, kAllPages.find('\n', kHelpTitle.size() + 2) + 1);
  struct Case {
    std::string command, out;
  } cases[] = {
      {program + "; echo \"status $?\"", kAllPages + "status 0\n"},
      // The reader goes after three lines; the program ends with it (0, or 141 for the broken
      // pipe), never waits.
      {"{ " + program + "; echo \"status $?\" >&2; } | head -3", first_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ProgramResult run = RunProgram("/bin/sh", {"-c", c.command}, "", slave);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err.find("status 124"), std::string::npos) << "the pages waited for a key";
  }
  close(slave);
  close(master);
}

}  // namespace
}  // namespace vistrel::test
