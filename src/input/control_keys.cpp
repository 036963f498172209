// The viewer's three control commands (go on, go back, quit) from keys and mouse buttons.
#include "input/control_keys.h"

#include "control/program_state.h"
#include "platform/pc.h"

namespace vistrel {

int pending_command = 0;
int left_presses = 0;
int right_presses = 0;
int no_mouse = 0;

namespace {

constexpr uint8_t kKeyboardBios = 0x16;
constexpr uint8_t kMouseDriver = 0x33;
constexpr int kRightArrow = 0x4D00;
constexpr int kLeftArrow = 0x4B00;
constexpr int kBackspace = 0x08;
constexpr int kEnter = 0x0D;
constexpr int kSpace = 0x20;
constexpr int kEsc = 0x1B;

bool Is_Quit_Key(int ascii) {
  return ascii == kEsc || ascii == 'q' || ascii == 'Q';
}

// Presses the driver counted since the last call for this button (INT 33h function 5).
int Button_Presses(uint16_t button) {
  platform::Regs r;
  r.ax = 0x0005;
  r.bx = button;
  platform::int86(kMouseDriver, r);
  return r.bx;
}

// In latch mode a command found stays pending until someone takes it.
int Found(int command, int mode) {
  if (mode == GRC_LATCH) pending_command = command;
  return command;
}

}  // namespace

// INT 16h 01h clears the zero flag when a key is waiting and shows its code, leaving it in the
// buffer.
int PeekKey() {
  platform::Regs r;
  r.ax = 0x0100;
  platform::int86(kKeyboardBios, r);
  return r.zero ? 0 : r.ax;
}

int TakeKey() {
  platform::Regs r;
  r.ax = 0x0000;
  platform::int86(kKeyboardBios, r);
  return r.ax;
}

int Init_Mouse() {
  platform::Regs r;
  r.ax = 0x0000;
  platform::int86(kMouseDriver, r);
  return r.ax == 0xFFFF ? 0 : 26;
}

int Get_Runtime_Command(int mode) {
  if (pending_command != 0) {
    int command = pending_command;
    if (mode == GRC_TAKE) pending_command = 0;
    return command;
  }
  if (no_mouse == 0) {
    left_presses += Button_Presses(0);
    right_presses += Button_Presses(1);
  }
  if (left_presses != 0) {
    --left_presses;
    rewindFlag = 1;
    return Found(RC_PREVIOUS, mode);
  }
  if (right_presses != 0) {
    --right_presses;
    return Found(RC_NEXT, mode);
  }

  int key = PeekKey();
  if (key == 0) return RC_NONE;
  int ascii = key & 0xFF;
  if (key == kRightArrow) {
    TakeKey();
    return Found(RC_NEXT, mode);
  }
  if (ascii == kBackspace || key == kLeftArrow) {
    TakeKey();
    rewindFlag = 1;
    return Found(RC_PREVIOUS, mode);
  }
  if (ascii == kEnter || ascii == kSpace) {
    TakeKey();
    return Found(RC_NEXT, mode);
  }
  if (Is_Quit_Key(ascii)) {
    TakeKey();
    abortFlag = 1;
    return Found(RC_QUIT, mode);
  }
  // Other keys stay waiting: the players read their own keys from the buffer.
  return RC_NONE;
}

int Check_Quit_Key() {
  int key = PeekKey();
  if (key == 0 || !Is_Quit_Key(key & 0xFF)) return 0;
  TakeKey();
  abortFlag = 1;
  return 1;
}

void ResetControlKeys() {
  pending_command = 0;
  left_presses = 0;
  right_presses = 0;
  no_mouse = 0;
}

}  // namespace vistrel
