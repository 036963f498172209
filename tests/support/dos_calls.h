#pragma once
// DOS calls as the tests of the emulated DOS make them, on the machine installed.
#include <string>
#include <vector>

namespace vistrel::test {

// The contents (at most 32 bytes) of the file a DOS name opens for reading, or "errno N" when it
// cannot be opened.
std::string OpenedText(const char* name);

// Every name a directory search for `pattern` finds, in the order it gives them.
std::vector<std::string> FoundNames(const char* pattern);

}  // namespace vistrel::test
