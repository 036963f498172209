/*
 * Runs Fatal_Error for its exit codes and checks three results: the status carried by the
 * ProgramExit it throws, the exact console text, and the memory and video mode left behind. The
 * fixture builds an emulated machine, then resets the program's global state, so no test sees what
 * another left. Run turns the exception into a plain return value, which lets one test end the
 * program many times. A derived fixture repeats the release check on a machine without EMS.
 */
#include "control/fatal_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "control/expected_help.h"
#include "control/help_pages.h"
#include "control/play_params.h"
#include "control/video_bios_recorder.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

class FatalError : public ::testing::Test {
 protected:
  // The machine member is built before this body runs, so the resets happen with an emulated
  // machine in place. Derived fixtures pass other options through here.
  explicit FatalError(host::Options options = {}) : machine(std::move(options)) {
    ResetFatalError();
    ResetPlayParams();
    ResetVideoMode();
    ResetMemory();
  }
  uint16_t FreeEmsPages() {
    platform::Regs r;
    // EMS function 42h returns the number of unallocated pages in BX.
    r.ax = 0x4200;
    platform::int86(0x67, r);
    return r.bx;
  }
  // XMS function 08h: the largest free block in KiB.
  uint16_t FreeXmsKib() {
    // Goes through the program's own XMS_Driver entry point, so the caller first makes sure that
    // Init_Memory has found a driver.
    platform::Regs r;
    r.ax = 0x0800;
    platform::call_far(XMS_Driver, r);
    return r.ax;
  }
  void TearDown() override { ResetFatalError(); }

  // Runs Fatal_Error and returns the status it ends the program with.
  int Run(int code, const char* text) {
    try {
      Fatal_Error(code, text);
    } catch (const ProgramExit& e) {
      return e.code;
    }
    // Reached only if nothing was thrown. The failure is recorded without stopping the test, and
    // -1 matches none of the expected codes.
    ADD_FAILURE() << "Fatal_Error returned";
    return -1;
  }

  test::TestMachine machine;
};

// The output is the whole text printed for the case, line end included; an empty one means that
// nothing may be printed.
struct MessageCase {
  int code;
  const char* text;
  std::string output;
};

const std::string kEndOfFile = "Unexpected End of File: ";
const std::string kCorrupt = "Bad or Corrupted File: ";

TEST_F(FatalError, EveryCodePrintsItsMessageAndEndsWithItsCode) {
  // Code 2 is given a text that must not show up in its message. Codes 19, 26, 30 and 255 print
  // nothing, yet must still end with their own number.
  const MessageCase cases[] = {
      {1, nullptr, "Requires at least 200K of DOS memory for operation.\n"},
      {2, "ignored", ".FLC file too large for available EMS memory.\n"},
      {3, nullptr, "EMS manager failed to operate properly.  Reboot.\n"},
      {4, ".BMP",
       "Unsupported file type: .BMP\n"
       "Please enter a .VSL, .FLI, .TXT, .TGA, .GIF, .PCX, or .FLC file.\n"},
      {5, "INTRO.FLI", "File not found: INTRO.FLI\n"},
      {6, nullptr, "File parameters not allowed after script (.TXT) file name\n"},
      {7, "Q2", "Unknown file parameter: Q2\nEnter VISTREL for help screen.\n"},
      {8, nullptr, "Invalid parameter value.  A number is out of range or missing.\n"},
      {9, nullptr, "Invalid loop/repeat value.  Use a positive number less than 32768.\n"},
      {10, nullptr, "Link command must specify a .TXT file.\n"},
      {11, "A.TGA", kEndOfFile + "A.TGA\n"},
      {12, nullptr, "Unsupported Targa image - must be 8 bit uncompressed.\n"},
      {13, "B.GIF", kEndOfFile + "B.GIF\n"},
      {14, "B.GIF", kCorrupt + "B.GIF\n"},
      {15, "C.PCX", kEndOfFile + "C.PCX\n"},
      {16, "C.PCX", kCorrupt + "C.PCX\n"},
      {17, "C.PCX", "Unsupported PCX image - must be Version 5 VGA.  C.PCX\n"},
      {18, "D.VSL", kEndOfFile + "D.VSL\n"},
      {19, "D.VSL", ""},
      {20, "E.FLI", kEndOfFile + "E.FLI\n"},
      {21, nullptr, "Not a supported FLI format\n"},
      {22, "E.FLI", kCorrupt + "E.FLI\n"},
      {23, "F.FLC", kEndOfFile + "F.FLC\n"},
      {24, nullptr, "Not a supported FLC format\n"},
      {25, "F.FLC", kCorrupt + "F.FLC\n"},
      {26, "x", ""},
      {30, "x", ""},
      {255, nullptr, ""},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.code);
    // One machine serves all cases and its output keeps growing, so only what comes after this
    // mark belongs to the current case.
    size_t mark = machine.console_output().size();
    EXPECT_EQ(Run(c.code, c.text), c.code);
    EXPECT_EQ(machine.console_output().substr(mark), c.output);
  }
}

TEST_F(FatalError, MemoryTooLargeNamesDosMemoryInDosMode) {
  // Set by hand, without Init_Memory: the flag alone must turn "EMS" into "DOS" in the message of
  // code 2.
  dos_memory_flag = 1;
  EXPECT_EQ(Run(ERR_TOO_LARGE, nullptr), 2);
  EXPECT_EQ(machine.console_output(), ".FLC file too large for available DOS memory.\n");
}

TEST_F(FatalError, ErrorInAScriptIsPrefixedWithItsNameAndLine) {
  std::snprintf(script_name, SCRIPT_NAME_SIZE, "%s", "SHOW.TXT");
  script_line = 3;
  EXPECT_EQ(Run(ERR_NOT_FOUND, "INTRO.FLI"), 5);
  EXPECT_EQ(machine.console_output(), "SHOW.TXT at line 3 - File not found: INTRO.FLI\n");

  // Code 19 has no message of its own, so the script prefix stands alone, without a line end.
  size_t mark = machine.console_output().size();
  EXPECT_EQ(Run(19, nullptr), 19);
  EXPECT_EQ(machine.console_output().substr(mark), "SHOW.TXT at line 3 - ");
}

TEST_F(FatalError, LongNamesArePrintedWhole) {
  // The path has 14 + 300 + 10 = 324 characters and is printed twice, as script name and as file
  // name. A fixed buffer of 256 bytes on the way would cut it.
  std::string path = "/home/someone/" + std::string(300, 'd') + "/INTRO.FLI";
  std::snprintf(script_name, SCRIPT_NAME_SIZE, "%s", path.c_str());
  script_line = 1;
  EXPECT_EQ(Run(ERR_NOT_FOUND, path.c_str()), 5);
  EXPECT_EQ(machine.console_output(), path + " at line 1 - File not found: " + path + "\n");
}

TEST_F(FatalError, CodeZeroShowsTheFourPages) {
  EXPECT_EQ(Run(ERR_HELP, nullptr), 0);
  EXPECT_EQ(machine.console_output(), test::HelpPagesInARow());
}

TEST_F(FatalError, HelpPagesFitTheTextScreen) {
  for (int page = 0; page < HELP_PAGE_COUNT; ++page) {
    SCOPED_TRACE(page + 1);
    std::string text = help_pages[page];
    // Counting starts at 1 because the text behind the last line end is a line too. Page 4 has two
    // line ends and so counts 3.
    int lines = 1;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      // A line of 79 characters leaves the last of the 80 columns free, so the cursor does not
      // wrap and add a row.
      EXPECT_LE(end - start, 79u);
      ++lines;
    }
    // Pages 1 to 3 leave the cursor behind their prompt on the 24th line.
    EXPECT_EQ(lines, page < 3 ? 24 : 3);
  }
}

TEST_F(FatalError, GivesBackExpandedMemoryAndTheTextScreen) {
  test::VideoBiosRecorder bios(machine.machine().pc());
  InitDisplay();
  ASSERT_EQ(Init_Memory(), 0);
  ASSERT_EQ(dos_memory_flag, 0);
  // Taken after Init_Memory and before Malloc_EMS, so the later comparison is about the pages
  // allocated here.
  uint16_t free_pages = FreeEmsPages();
  EMS_handle = Malloc_EMS(4);
  ASSERT_NE(EMS_handle, 0);
  SetVideoMode(0x13);
  // Forgets the switch to mode 0x13 above. A mode recorded after this point was set by Fatal_Error
  // itself.
  bios.modes_set.clear();
  EXPECT_EQ(Run(ERR_NOT_FOUND, "X"), 5);
  EXPECT_EQ(EMS_handle, 0);
  EXPECT_EQ(FreeEmsPages(), free_pages);
  ASSERT_FALSE(bios.modes_set.empty());
  EXPECT_EQ(bios.mode, 0x03);
}

TEST_F(FatalError, KeptPictureStaysOnTheScreen) {
  test::VideoBiosRecorder bios(machine.machine().pc());
  InitDisplay();
  SetVideoMode(0x13);
  // With keep set, the error must leave the graphics mode alone, so no mode may be recorded, but
  // the message is still printed.
  PlayParams.keep = 1;
  bios.modes_set.clear();
  EXPECT_EQ(Run(ERR_NOT_FOUND, "X"), 5);
  EXPECT_TRUE(bios.modes_set.empty());
  EXPECT_EQ(machine.console_output(), "File not found: X\n");
}

class FatalErrorInDosMemory : public FatalError {
 protected:
  FatalErrorInDosMemory() : FatalError(NoEms()) {}
  // Static, because it is called for the base class argument, before the object exists.
  static host::Options NoEms() {
    host::Options options;
    options.ems_kib = 0;
    return options;
  }
};

TEST_F(FatalErrorInDosMemory, GivesBackTheExtendedMemoryBlock) {
  ASSERT_EQ(Init_Memory(), 0);
  ASSERT_NE(dos_memory_flag, 0);
  ASSERT_NE(XMS_Driver_Present, 0);
  // Read while the block from Init_Memory is held. The test needs only a larger value afterwards,
  // so it does not depend on the size of that block.
  uint16_t free_while_held = FreeXmsKib();
  EXPECT_EQ(Run(ERR_NOT_FOUND, "X"), 5);
  EXPECT_GT(FreeXmsKib(), free_while_held);
}

}  // namespace
}  // namespace vistrel
