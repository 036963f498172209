#pragma once
// Every program-wide variable back to its value at start-up, so that one process can run the
// program more than once (one file after another, as the inspector does, or test after test).
namespace vistrel::inspect {

void ResetWholeProgram();

}  // namespace vistrel::inspect
