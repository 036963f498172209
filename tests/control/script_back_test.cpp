// Stepping back in a script: where the line before the read position begins.
#include <gtest/gtest.h>

#include <string>

#include "control/script.h"
#include "platform/dos.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

TEST(ScriptBack, StartOfThePreviousLine) {
  struct Case {
    const char* name;
    const char* text;
    int lines_read;  // TextGets calls before the look back
    int32_t expected;
  };
  const Case cases[] = {
      {"nothing read yet", "AB\nCD\n", 0, 0},
      {"after one line: the file's start", "AB\nCD\n", 1, 0},
      {"after two lines: the second's start", "AB\nCD\nEF\n", 2, 3},
      {"CR LF line ends", "AB\r\nCD\r\nEF\r\n", 2, 4},
      {"empty lines are passed over", "AB\n\n\nCD\nEF\n", 4, 5},
      {"a line of blanks is a line", "AB\n  \nCD\n", 2, 3},
      {"one-character lines", "A\nB\nC\n", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestMachine machine;
    test::TempDir dir;
    const std::string path = dir.write("S.TXT", std::string(c.text));
    platform::TextFile* file = platform::TextOpen(path.c_str());
    ASSERT_NE(file, nullptr);
    char line[64];
    for (int i = 0; i < c.lines_read; i++) ASSERT_NE(platform::TextGets(line, 64, file), nullptr);
    const int32_t before = platform::TextTell(file);
    EXPECT_EQ(Find_Previous_Script_Command(file), c.expected);
    EXPECT_EQ(platform::TextTell(file), before);  // the read position is left where it was
    platform::TextClose(file);
  }
}

// Step after step from the end of a script back to its start; the empty line does not count.
TEST(ScriptBack, RepeatedStepsWalkBackLineByLine) {
  test::TestMachine machine;
  test::TempDir dir;
  const std::string path = dir.write("S.TXT", std::string("A.FLI\n\n# note\r\nB.FLI\nC.FLI\n"));
  platform::TextFile* file = platform::TextOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  char line[64];
  while (platform::TextGets(line, 64, file) != nullptr) {
  }
  const int32_t expected[] = {21, 15, 7, 0, 0};  // C, B, the comment, A, and no further
  for (int32_t at : expected) {
    const int32_t found = Find_Previous_Script_Command(file);
    EXPECT_EQ(found, at);
    ASSERT_EQ(platform::TextSeek(file, found), 0);
  }
  platform::TextClose(file);
}

}  // namespace
}  // namespace vistrel
