#pragma once
// The message a run of the program printed, as the desktop's commands give it on: without the
// blanks around it, and without the line that points a DOS user to the help pages (the desktop
// has its own help, and the line would follow every report of a bad parameter).
#include <string>

namespace vistrel::inspect {

std::string ProgramMessage(const std::string& printed);

}  // namespace vistrel::inspect
