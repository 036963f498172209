// The vistrel binary's own front: host options, version, help, errors, and the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "lib/tga_writer.h"
#include "support/run_program.h"
#include "support/test_machine.h"
#include "version.h"

namespace vistrel {
namespace {

TEST(Binary, VersionPrintsTheVersion) {
  test::ProgramResult r = test::RunVistrel({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("vistrel ") + VISTREL_VERSION + "\n");
}

TEST(Binary, HelpListsEveryHostOption) {
  test::ProgramResult r = test::RunVistrel({"--help"});
  EXPECT_EQ(r.status, 0);
  // The text is searched for each string wherever it stands, so order and layout are free, but an
  // option listed with "=" must be shown with it.
  for (const char* option :
       {"--headless", "--virtual-clock", "--keys=", "--frames=", "--ems=", "--xms=", "--dos=",
        "--vesa=", "--granularity=", "--no-mouse", "--mono", "--no-retrace",
        "--scale=", "--fullscreen", "--help", "--version"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(Binary, BadHostOptionsExitWith64AndAMessageOnStandardError) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"--frobnicate"}, {"--keys=1:NoSuchKey", "A.FLI"}, {"--dos=9999"}}) {
    test::ProgramResult r = test::RunVistrel(args);
    EXPECT_EQ(r.status, 64) << args[0];
    // Searching backwards from position 0 can match only at the start, so this asks that the
    // message begin with the prefix.
    EXPECT_EQ(r.err.rfind("vistrel: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty()) << "host messages never go to standard output";
  }
}

// With no display, only a run that shows a picture needs the window: the help pages and the
// messages before any picture work as in any terminal, and never open a window.
TEST(Binary, WithNoDisplayOnlyARunThatShowsAPictureEndsWith69) {
  test::TempDir dir;
  tools::TgaPicture p;
  p.width = 320;
  p.height = 200;
  p.pixels.assign(320 * 200, 1);
  p.palette.assign(256 * 3, 0x40);
  dir.write("A.TGA", tools::WriteTga(p));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // what standard output must hold
  };
  // The third case names a file that exists, so its 7 shows that parameters are judged before a
  // window is asked for.
  const Case cases[] = {
      {{}, 0, "VISTREL CONTROL KEYS"},
      {{"NOFILE.GIF"}, 5, "File not found: NOFILE.GIF\n"},
      {{"A.TGA", "Q"}, 7, "Unknown file parameter: Q\n"},
      {{"A.TGA", "P1"}, 69, ""},
  };
  for (const Case& c : cases) {
    // env drops both display variables and names the x11 driver, so SDL cannot fall back to one
    // that needs no display.
    std::vector<std::string> args = {
        "-u",           "DISPLAY",        "-u", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
        VISTREL_BINARY, "--virtual-clock"};
    // The case's arguments go last, after the binary's path, so that they reach the program and
    // not env.
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::ProgramResult r = test::RunProgram("/usr/bin/env", args, dir.path());
    const std::string name = c.args.empty() ? "(no file)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << name << ": " << r.out << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << name << ": " << r.out;
    if (c.status == 69) {
      EXPECT_EQ(r.err.rfind("vistrel: cannot open a window", 0), 0u) << r.err;
    } else {
      EXPECT_EQ(r.err, "") << name;
    }
  }
}

TEST(Binary, ATerminalOnStandardInputIsLeftAsItWasFound) {
  // The slave side can be opened only after grantpt and unlockpt. O_NOCTTY keeps it from becoming
  // the test's own controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // Line mode and echo must be on at the start, or a run that left them off would go unnoticed
  // below.
  ASSERT_TRUE(before.c_lflag & ICANON);
  ASSERT_TRUE(before.c_lflag & ECHO);

  test::ProgramResult r = test::RunVistrel(
      {"--headless", "--virtual-clock", "--keys=0.1:Esc", "NOFILE.FLI"}, "", slave);
  // The missing file may end the run with its own code, such as 5; 64 and 69 are the host's
  // failures.
  EXPECT_LT(r.status, 64) << r.err;
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  // VMIN lies outside the flags, so it is compared separately.
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace vistrel
