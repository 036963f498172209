#pragma once
// The viewer's control commands from keys and mouse buttons.
namespace vistrel {

enum : int { RC_NONE = 0, RC_PREVIOUS = 1, RC_NEXT = 2, RC_QUIT = 4 };
enum : int { GRC_TAKE = 1, GRC_LATCH = 2 };

extern int pending_command;
extern int left_presses;
extern int right_presses;
extern int no_mouse;

int Init_Mouse();  // 0 when a driver answered, 26 when none did
int Get_Runtime_Command(int mode);
int Check_Quit_Key();

// BIOS keyboard INT 16h 01h / 00h: the waiting key code (0 when none) and taking it.
int PeekKey();
int TakeKey();

void ResetControlKeys();  // tests

}  // namespace vistrel
