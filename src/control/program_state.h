#pragma once
// Program-wide flags shared by the play list, the script runner and the control keys.
#include <cstdint>

namespace vistrel {

extern int abortFlag;       // set on quit, never cleared
extern int rewindFlag;      // set on a back command, cleared by the script runner per line
extern int rewindCount;     // script lines a back command steps back: 3 before, 2 once shown
extern int delayed_fade;    // 1 once any item has been handled
extern int16_t default_loop;  // loop count used when no L or R is given

void ResetProgramState();  // tests

}  // namespace vistrel
