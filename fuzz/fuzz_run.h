#pragma once
// What the fuzz targets share: one emulated PC per process (headless, on the emulated clock,
// console kept in memory, no retrace signal so that nothing waits for the beam), set up as the
// program's main sets it up. A target either plays a file through the play list or calls the
// code under test directly. After each input the machine is made ready for the next as DOS
// would on the program's exit (open files closed), and memory the program failed to give back
// is reported as a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/image_item.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace vistrel::fuzz {

// The folder the targets write their inputs to, made once and removed when the fuzzer ends.
// It is in memory where the host has a memory file system: most inputs rewrite the one file,
// and a disk file system's flush of a rewritten file when it is closed costs several times more
// than reading and drawing the picture in it.
test::TempDir& Scratch();

// Memory, mouse and display set up once, as main does before it calls the play list.
void StartProgram();
platform::Machine& TheMachine();

// Sets the screen that one byte of a target's input asks for: bits 0-1 choose the card's bank
// granularity (64, 16, 4 or 1 KiB), bits 2-3 the mode (320x200, 640x400, 640x480, 800x600).
// The mode is set only when the screen is not that one already.
void ChooseScreen(uint8_t choice);

// Writes `data` as the file `name` of the scratch folder; returns its full path.
std::string WriteScratch(const char* name, const uint8_t* data, size_t size);

// Writes `data` as the file `name` of the scratch folder, then plays `command` (a play list
// command text, as main builds it, naming a file of the scratch folder) on it. An Esc is typed
// when `budget_ms` of emulated time have passed, so that an endless show (a script that loops)
// ends. Returns the exit status the program would have had: 0, or the code it ended with.
int PlayOn(const char* name, const uint8_t* data, size_t size, const char* command,
           uint32_t budget_ms = 60'000);

// Runs `reader` on `data` written as the file `name`, as the picture item does, and draws what
// it read on the 320x200 screen, centred or cropped. The picture item's holds and fades are
// left out: they do not depend on the file. Returns 0, or the code the program ended with.
int ReadPictureOn(const char* name, const uint8_t* data, size_t size, ImageReader reader);

// Forgets what the program wrote to the console (EndInput does it too).
void DropConsole();

// The end of one input: what DOS does when the program ends (its files closed, keys dropped),
// then aborts when EMS pages were not given back.
void EndInput(int status);

}  // namespace vistrel::fuzz
