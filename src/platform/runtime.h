#pragma once
// The compiler runtime's services the program uses beyond DOS: the tick clock, the busy wait,
// the far heap and the console.
#include <cstdint>
#include <string_view>

namespace vistrel::platform {

int32_t clock();          // BIOS ticks (18.2 per second) since the program started
void delay(uint32_t ms);  // busy wait, in emulated time

// The far heap: one contiguous block of conventional memory of the configured size.
uint8_t* farmalloc(uint32_t bytes);  // nullptr when it does not fit
void farfree(uint8_t* block);
uint32_t farcoreleft();  // bytes of the largest free block

// Console (standard output, byte for byte).
void ConsoleWrite(std::string_view text);
void ConsoleClear();  // clears the screen only when standard output is a terminal
// Called by a wait that only a key can end (a hold without a number): when no key can ever
// come (no window, no terminal, no scripted key left), an Enter is typed for it, with one line
// on standard error, so that the run ends instead of waiting forever.
void KeyOnlyWait();
// Waits for one key from the terminal (when standard input and output are both terminals) or
// the scripted keys; true when a key was taken, false at once when none can come.
bool ConsoleWaitKey();
// True when the console is a terminal (standard output, not captured).
bool ConsoleIsTerminal();

}  // namespace vistrel::platform
