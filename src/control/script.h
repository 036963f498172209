#pragma once
// Script files (.TXT): play lines, comments, LOOP and LINK, and the back command.
#include <cstdint>

#include "platform/dos.h"

namespace vistrel {

int Run_Script(char* path);  // 0 to go on, -1 when the user quit

// Where the line before the read position of the script begins (0 when there is none); the
// read position is left as it was.
int32_t Find_Previous_Script_Command(platform::TextFile* file);

}  // namespace vistrel
