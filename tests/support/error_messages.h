#pragma once
// The message the program prints for each of its error codes, written out here as the user
// reads it, so that tests can hold the program to the exact text.
//
//   EXPECT_EQ(run.out, test::ErrorMessage(5, "A.GIF"));   // "File not found: A.GIF\n"
#include <string>

namespace vistrel::test {

// The message of `code` (1 to 25) naming `text`: the file, the parameter or the file type the
// message carries; `dos_memory` for code 2 when the memory image was to be in DOS memory. An
// empty string for a code without a message.
std::string ErrorMessage(int code, const std::string& text, bool dos_memory = false);

// True when `out` is the message of `code` naming some text, after an optional script prefix
// ("NAME at line N - "); for output whose named file or word the test cannot know.
bool IsErrorMessage(int code, const std::string& out);

}  // namespace vistrel::test
