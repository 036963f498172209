#pragma once
// Script files (.TXT): play lines, comments, LOOP and LINK, and the back command.
namespace vistrel {

int Run_Script(char* path);  // 0 to go on, -1 when the user quit

}  // namespace vistrel
