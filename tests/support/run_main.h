#pragma once
// The program's own main, run in this process on the installed test machine with the words of
// a command line as its arguments. Returns what the program's exit status would be: main's
// result, or the code that Fatal_Error or a break handler ended it with.
//
//   test::TestMachine machine(options);
//   EXPECT_EQ(test::RunMain({"PIC.TGA", "P"}), 0);
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::test {

int RunMain(std::vector<std::string> words);
// The video mode the BIOS reports now (INT 10h 0Fh): 03h once the text mode is back.
uint8_t BiosVideoMode();

}  // namespace vistrel::test
