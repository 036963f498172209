#pragma once
// Script files (.TXT): play lines, comments, LOOP and LINK, and the back command.
#include <cstdint>

#include "platform/dos.h"

namespace vistrel {

int Run_Script(char* path);  // 0 to go on, -1 when the user quit

// Shows written for DOS are started from anywhere, so a name on a script line (an item or a
// LINK) that is relative, without a drive, is also looked for beside the running script. Gives
// the drive and directory to try there (the script's own followed by `dir`); false when the name
// is not relative or the script lies in the current folder, where it was looked for already.
bool In_Script_Folder(const char* drive, const char* dir, char* script_drive, char* script_dir);

// Where the line before the read position of the script begins (0 when there is none); the
// read position is left as it was.
int32_t Find_Previous_Script_Command(platform::TextFile* file);

}  // namespace vistrel
