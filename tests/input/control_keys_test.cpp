/*
 * Scripts key presses and mouse button counts in a fake BIOS, then checks which command the
 * control-key functions make of them, what they take from the buffer and how often they call the
 * drivers. Input reaches the code under test only through the interrupts the fake answers. The
 * latched command, the button counts and the rewind and abort flags are globals. The fake's
 * constructor resets them for each test, but a test that loops over cases has to do so itself.
 */
#include "input/control_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "control/program_state.h"
#include "input/fake_bios.h"

namespace vistrel {
namespace {

// BIOS key words: scan code in the high byte, ASCII in the low byte. The right arrow and keypad 6
// share scan code 4Dh and differ only in the low byte, so both bytes matter. Enter and Ctrl-M are
// the reverse: both 0Dh, with different scan codes.
constexpr uint16_t kRight = 0x4D00, kLeft = 0x4B00, kBackspace = 0x0E08, kCtrlH = 0x2308,
                   kEnter = 0x1C0D, kCtrlM = 0x320D, kSpace = 0x3920, kEsc = 0x011B,
                   kSmallQ = 0x1071, kBigQ = 0x1051, kX = 0x2D78, kPlus = 0x0D2B, kUp = 0x4800,
                   kKeypad6 = 0x4D36, kKeypad4 = 0x4B34;

struct KeyCase {
  uint16_t key;
  int command;
  // Whether the key has left the BIOS buffer; a key that means nothing here must stay there.
  bool taken;
  int rewind;
  int abort;
};

class ControlKeys : public ::testing::Test {
 protected:
  test::FakeBios bios;
};

TEST_F(ControlKeys, OneWaitingKeyGivesItsCommand) {
  const KeyCase cases[] = {
      {kRight, RC_NEXT, true, 0, 0},     {kEnter, RC_NEXT, true, 0, 0},
      {kCtrlM, RC_NEXT, true, 0, 0},     {kSpace, RC_NEXT, true, 0, 0},
      {kLeft, RC_PREVIOUS, true, 1, 0},  {kBackspace, RC_PREVIOUS, true, 1, 0},
      {kCtrlH, RC_PREVIOUS, true, 1, 0}, {kEsc, RC_QUIT, true, 0, 1},
      {kSmallQ, RC_QUIT, true, 0, 1},    {kBigQ, RC_QUIT, true, 0, 1},
      {kX, RC_NONE, false, 0, 0},        {kPlus, RC_NONE, false, 0, 0},
      {kUp, RC_NONE, false, 0, 0},       {kKeypad6, RC_NONE, false, 0, 0},
      {kKeypad4, RC_NONE, false, 0, 0},
  };
  for (const KeyCase& c : cases) {
    for (int mode : {GRC_TAKE, GRC_LATCH}) {
      SCOPED_TRACE(::testing::Message() << std::hex << "key " << c.key << " mode " << mode);
      // Without this reset, a command latched in the round before would be returned and the new
      // key never looked at.
      ResetControlKeys();
      ResetProgramState();
      bios.keys = {c.key};
      EXPECT_EQ(Get_Runtime_Command(mode), c.command);
      EXPECT_EQ(bios.keys.empty(), c.taken);
      EXPECT_EQ(rewindFlag, c.rewind);
      EXPECT_EQ(abortFlag, c.abort);
      // Only latch mode leaves the command behind for later calls; a key without a command latches
      // nothing.
      EXPECT_EQ(pending_command, mode == GRC_LATCH ? c.command : RC_NONE);
    }
  }
}

// One driver call per button and a single keyboard call: the buffer is only peeked at, since the
// fake reports a failure when a key is taken from an empty one.
TEST_F(ControlKeys, NothingWaitingGivesNoneAndPollsBothButtons) {
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NONE);
  EXPECT_EQ(bios.mouse_calls, 2);
  EXPECT_EQ(bios.keyboard_calls, 1);
  EXPECT_EQ(rewindFlag, 0);
  EXPECT_EQ(abortFlag, 0);
}

TEST_F(ControlKeys, LatchedCommandIsRepeatedWithoutPollingUntilTaken) {
  bios.keys = {kEsc, kEnter};
  EXPECT_EQ(Get_Runtime_Command(GRC_LATCH), RC_QUIT);
  EXPECT_EQ(abortFlag, 1);
  int mouse_calls = bios.mouse_calls, keyboard_calls = bios.keyboard_calls;
  // A click that arrives while Esc is latched: the next three calls must still give RC_QUIT and
  // leave both call counts unchanged.
  bios.left_count = 1;
  EXPECT_EQ(Get_Runtime_Command(GRC_LATCH), RC_QUIT);
  EXPECT_EQ(Get_Runtime_Command(GRC_LATCH), RC_QUIT);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_QUIT);
  EXPECT_EQ(bios.mouse_calls, mouse_calls);
  EXPECT_EQ(bios.keyboard_calls, keyboard_calls);
  EXPECT_EQ(bios.keys.size(), 1u);
  // The latch is empty again: the next call polls and finds the left click before Enter.
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_PREVIOUS);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NEXT);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NONE);
}

TEST_F(ControlKeys, TakenCommandIsNotLatched) {
  bios.keys = {kSpace};
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NEXT);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NONE);
  EXPECT_EQ(Get_Runtime_Command(GRC_LATCH), RC_NONE);
}

// The driver clears its count when it reports, so the two left presses arrive together and the
// surplus must be kept in left_presses for the next call. The order is left, left, right, Enter,
// then nothing.
TEST_F(ControlKeys, EveryButtonPressGivesOneCommandLeftBeforeRightBeforeKeys) {
  bios.left_count = 2;
  bios.right_count = 1;
  bios.keys = {kEnter};
  std::vector<int> commands;
  for (int i = 0; i < 5; ++i) commands.push_back(Get_Runtime_Command(GRC_TAKE));
  EXPECT_EQ(commands, (std::vector<int>{RC_PREVIOUS, RC_PREVIOUS, RC_NEXT, RC_NEXT, RC_NONE}));
  // Still set although the later commands were RC_NEXT: a forward command does not clear it.
  EXPECT_EQ(rewindFlag, 1);
  EXPECT_EQ(left_presses, 0);
  EXPECT_EQ(right_presses, 0);
}

TEST_F(ControlKeys, PressesReportedDuringALatchAreNotLost) {
  bios.keys = {kEnter};
  EXPECT_EQ(Get_Runtime_Command(GRC_LATCH), RC_NEXT);
  bios.right_count = 1;  // counted by the driver while the latch was held
  // This is the latched Enter; the right click is fetched only by the call after it, which latches
  // it in turn.
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NEXT);
  EXPECT_EQ(Get_Runtime_Command(GRC_LATCH), RC_NEXT);
  EXPECT_EQ(pending_command, RC_NEXT);
}

TEST_F(ControlKeys, WithoutMouseTheDriverIsNeverCalled) {
  // The value Init_Mouse returns when no driver answers; while it is set, the three left presses
  // must go unseen.
  no_mouse = 26;
  bios.left_count = 3;
  bios.keys = {kBackspace};
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_PREVIOUS);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NONE);
  EXPECT_EQ(bios.mouse_calls, 0);
}

TEST_F(ControlKeys, InitMouseReportsTheDriver) {
  EXPECT_EQ(Init_Mouse(), 0);
  bios.mouse_driver = false;
  EXPECT_EQ(Init_Mouse(), 26);
}

// Looks at the waiting key and removes it only if it means quit, so other keys remain for
// Get_Runtime_Command.
TEST_F(ControlKeys, CheckQuitKeyTakesOnlyQuitKeys) {
  struct {
    uint16_t key;
    int result;
  } const cases[] = {{kEsc, 1}, {kSmallQ, 1}, {kBigQ, 1}, {kSpace, 0}, {kX, 0}, {kLeft, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "key " << c.key);
    ResetProgramState();
    bios.keys = {c.key};
    EXPECT_EQ(Check_Quit_Key(), c.result);
    EXPECT_EQ(abortFlag, c.result);
    EXPECT_EQ(bios.keys.empty(), c.result == 1);
  }
  // The last case leaves the left arrow in the buffer; it must go before the empty buffer can be
  // tried.
  bios.keys.clear();
  EXPECT_EQ(Check_Quit_Key(), 0);
}

TEST_F(ControlKeys, CheckQuitKeyLeavesSpaceAndButtonsForTheNextCommand) {
  bios.keys = {kSpace};
  bios.left_count = 1;
  EXPECT_EQ(Check_Quit_Key(), 0);
  // The quit check does not ask the mouse driver at all, which would clear its count; the click is
  // therefore still there and comes before the space.
  EXPECT_EQ(bios.mouse_calls, 0);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_PREVIOUS);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NEXT);
}

}  // namespace
}  // namespace vistrel
