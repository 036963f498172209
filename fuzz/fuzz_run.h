#pragma once
// What the fuzz targets share: one emulated PC per process (headless, on the emulated clock,
// console kept in memory, no retrace signal so that nothing waits for the beam), set up as the
// program's main sets it up; then for each input the play list is run on a file holding it.
// After each input the machine is made ready for the next as DOS would on the program's exit
// (open files closed), and memory the program failed to give back is reported as a finding.
#include <cstddef>
#include <cstdint>

namespace vistrel::fuzz {

// Memory, mouse and display set up once, as main does before it calls the play list.
void StartProgram();

// Writes `data` as the file `name` of the scratch folder, then plays `command` (a play list
// command text, as main builds it, naming a file of the scratch folder) on it. An Esc is typed when `budget_ms` of emulated time
// have passed, so that an endless show (a script that loops) ends. Returns the exit status the
// program would have had: 0, or the code it ended with.
int PlayOn(const char* name, const uint8_t* data, size_t size, const char* command,
           uint32_t budget_ms = 60'000);

}  // namespace vistrel::fuzz
