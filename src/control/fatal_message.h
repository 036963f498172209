#pragma once
// The text of a fatal error without ending the program: what an inspection reports for a
// problem that playing would end with.
#include <string>

namespace vistrel {

// What Fatal_Error prints for `code` now (the script's name and line first while one runs),
// help pages aside.
std::string Fatal_Message(int code, const char* text = nullptr);

}  // namespace vistrel
