/*
 * Runs the program's entry point and its two break handlers on an emulated PC, then checks the
 * exit status, console text, BIOS video mode and emulated clock. One fixture calls main or a
 * handler directly and catches ProgramExit, which carries the status. The other builds a machine
 * from host options for a run, with key presses scheduled in emulated seconds. The program keeps
 * its state in globals, so both fixtures reset it before each test.
 */
#include "control/program_main.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/expected_help.h"
#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/video_mode.h"
#include "host/options.h"
#include "memory/memory.h"
#include "platform/pc.h"
#include "support/program_reset.h"
#include "support/run_main.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

class ProgramMain : public ::testing::Test {
 protected:
  // The machine member is constructed before SetUp runs, so InitDisplay already finds an emulated
  // BIOS to talk to.
  void SetUp() override {
    test::ResetProgram();
    InitDisplay();
  }
  // Interrupt 10h with AH = 0Fh returns the current video mode in AL.
  uint8_t BiosMode() {
    platform::Regs r;
    r.ax = 0x0F00;
    platform::int86(0x10, r);
    return r.al();
  }
  // Interrupt 67h with AH = 42h returns the number of unallocated EMS pages in BX.
  uint16_t FreeEmsPages() {
    platform::Regs r;
    r.ax = 0x4200;
    platform::int86(0x67, r);
    return r.bx;
  }
  test::TestMachine machine;
};

TEST_F(ProgramMain, WithoutArgumentsShowsHelpAndSetsNothingUp) {
  char name[] = "VISTREL";
  char* argv[] = {name, nullptr};
  // The status starts at -1, so a main that returns without throwing ProgramExit fails the check
  // below.
  int status = -1;
  try {
    main(1, argv);
  } catch (const ProgramExit& e) {
    status = e.code;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(machine.console_output(), test::HelpPagesInARow());
  EXPECT_EQ(work_buffer, nullptr) << "memory is never set up";
}

TEST_F(ProgramMain, BreakHandlerOfPlayingReleasesMemoryAndEndsWithOne) {
  ASSERT_EQ(Init_Memory(), 0);
  ASSERT_EQ(dos_memory_flag, 0);
  // Counted after Init_Memory, so pages taken by the set-up itself do not enter the comparison,
  // only the eight allocated next.
  uint16_t free_at_start = FreeEmsPages();
  EMS_handle = Malloc_EMS(8);
  ASSERT_NE(EMS_handle, 0);
  SetVideoMode(0x13);
  int status = -1;
  try {
    CtrlCCatch(2);
  } catch (const ProgramExit& e) {
    status = e.code;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(EMS_handle, 0);
  EXPECT_EQ(FreeEmsPages(), free_at_start);
  EXPECT_EQ(BiosMode(), 0x03);
}

TEST_F(ProgramMain, EarlyBreakHandlerOnlyRestoresTheScreen) {
  SetVideoMode(0x13);
  // Unlike CtrlCCatch, this handler returns to its caller, so no ProgramExit is expected here.
  EXPECT_EQ(handlerStub(), 0);
  EXPECT_EQ(BiosMode(), 0x03);
}

TEST_F(ProgramMain, BreakHandlersLeaveAKeptPictureOnTheScreen) {
  SetVideoMode(0x13);
  PlayParams.keep = 1;
  EXPECT_EQ(handlerStub(), 0);
  EXPECT_EQ(BiosMode(), 0x13);
  EXPECT_THROW(CtrlCCatch(2), ProgramExit);
  EXPECT_EQ(BiosMode(), 0x13);
}

host::ScriptedEvent KeyAt(double seconds, uint16_t code) {
  return {seconds, host::ScriptedKind::Key, code};
}

// BIOS key codes: the scan code in the high byte, the ASCII character in the low byte.
constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D;

// main run on a machine of its own, with a picture PIC.TGA in the current directory.
class MainPlaying : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetProgram();
    dir.write("PIC.TGA", test::SmallPicture());
    dir.enter();
  }
  // Runs main with the words of `command` as its arguments; returns the exit status.
  int RunMain(std::vector<std::string> words, std::vector<host::ScriptedEvent> keys = {}) {
    host::Options options;
    options.keys = std::move(keys);
    // The keys must be in the options before the machine is built. The member keeps the machine
    // alive after main ends, so a test can still read its clock and console.
    machine = std::make_unique<test::TestMachine>(options);
    return test::RunMain(std::move(words));
  }
  test::TempDir dir;
  std::unique_ptr<test::TestMachine> machine;
};

TEST_F(MainPlaying, LastItemsPauseAndFadeOutComeAfterIt) {
  EXPECT_EQ(RunMain({"PIC.TGA", "P2", "O1"}), 0);
  // Two seconds of pause plus one of fade-out make 3000 ms; the other 600 ms leave room for
  // loading and showing the picture.
  EXPECT_GE(machine->now_ms(), 3000);
  EXPECT_LT(machine->now_ms(), 3600);
  EXPECT_EQ(test::BiosVideoMode(), 0x03);
  EXPECT_EQ(machine->console_output(), "");
}

TEST_F(MainPlaying, PauseWithoutNumberHoldsUntilAControlKey) {
  EXPECT_EQ(RunMain({"PIC.TGA", "P"}, {KeyAt(20.0, kEnter)}), 0);
  EXPECT_GE(machine->now_ms(), 20000);
  EXPECT_LT(machine->now_ms(), 20300);
}

TEST_F(MainPlaying, QuitDuringTheFinalHoldStillFadesOut) {
  EXPECT_EQ(RunMain({"pic.tga", "p", "o1"}, {KeyAt(3.0, kEsc)}), 0);
  EXPECT_EQ(abortFlag, 1);
  // The key ends the hold at 3 s and the one-second fade follows, so the run ends near 4000 ms.
  EXPECT_GE(machine->now_ms(), 3900);
  EXPECT_LT(machine->now_ms(), 4500);
  EXPECT_EQ(test::BiosVideoMode(), 0x03);
}

TEST_F(MainPlaying, QuitDuringTheItemSkipsPauseAndFadeOut) {
  EXPECT_EQ(RunMain({"PIC.TGA", "P3", "O2"}, {KeyAt(0.0, kEsc)}), 0);
  EXPECT_EQ(abortFlag, 1);
  // Pause and fade-out would add five seconds, so a run under one second shows that both were left
  // out.
  EXPECT_LT(machine->now_ms(), 1000);
  EXPECT_EQ(test::BiosVideoMode(), 0x03);
}

TEST_F(MainPlaying, KeptLastPictureStaysOnTheScreen) {
  EXPECT_EQ(RunMain({"PIC.TGA", "K", "P1", "X320", "Y200"}), 0);
  EXPECT_EQ(test::BiosVideoMode(), 0x13);
}

TEST_F(MainPlaying, CommandLinesLongerThanDosAllowsArePlayed) {
  // The path alone comes to 260 characters, while a DOS command tail holds at most 127 bytes.
  std::string deep = std::string(150, 'd') + "/" + std::string(100, 'e');
  dir.write(deep + "/LONG.TGA", test::SmallPicture());
  EXPECT_EQ(RunMain({deep + "/LONG.TGA", "P1", "X320", "Y200", "I0", "O0", "S1", "L1"}), 0);
  EXPECT_EQ(delayed_fade, 1);
  EXPECT_GE(machine->now_ms(), 1000);
  EXPECT_EQ(machine->console_output(), "");
}

TEST_F(MainPlaying, BadParameterEndsWithItsCodeAndText) {
  EXPECT_EQ(RunMain({"PIC.TGA", "k", "q2"}), 7);
  EXPECT_EQ(machine->console_output(),
            "Unknown file parameter: Q2\nEnter VISTREL for help screen.\n");
}

TEST_F(MainPlaying, TooLittleDosMemoryEndsWithCodeOne) {
  // The fixture's RunMain takes only keys, so this test builds its own machine, with less DOS
  // memory than the 200K main asks for.
  host::Options options;
  options.dos_kib = 100;
  machine = std::make_unique<test::TestMachine>(options);
  char name[] = "VISTREL", file[] = "PIC.TGA";
  char* argv[] = {name, file, nullptr};
  int status = -1;
  try {
    main(2, argv);
  } catch (const ProgramExit& e) {
    status = e.code;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(machine->console_output(), "Requires at least 200K of DOS memory for operation.\n");
}

}  // namespace
}  // namespace vistrel
