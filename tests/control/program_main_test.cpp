#include "control/program_main.h"

#include <gtest/gtest.h>

#include "control/expected_help.h"
#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

class ProgramMain : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFatalError();
    ResetPlayParams();
    ResetProgramState();
    ResetVideoMode();
    ResetMemory();
    InitDisplay();
  }
  uint8_t BiosMode() {
    platform::Regs r;
    r.ax = 0x0F00;
    platform::int86(0x10, r);
    return r.al();
  }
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
  int status = -1;
  try {
    main(1, argv);
  } catch (const ProgramExit& e) {
    status = e.code;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(machine.console_output(),
            test::HelpPage(1) + test::HelpPage(2) + test::HelpPage(3) + test::HelpPage(4));
  EXPECT_EQ(work_buffer, nullptr) << "memory is never set up";
}

TEST_F(ProgramMain, BreakHandlerOfPlayingReleasesMemoryAndEndsWithOne) {
  ASSERT_EQ(Init_Memory(), 0);
  ASSERT_EQ(dos_memory_flag, 0);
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

}  // namespace
}  // namespace vistrel
