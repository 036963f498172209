#pragma once
// Thrown by Fatal_Error and the Ctrl-C handler to end the program with a status; only main.cpp
// catches it, after which the host is torn down and the status returned.
namespace vistrel {
struct ProgramExit {
  int code;
};
}  // namespace vistrel
