// A quit key waiting between two script lines ends the script before the next line is played.
#include <gtest/gtest.h>

#include <string>

#include "control/fatal_error.h"
#include "control/program_state.h"
#include "control/script.h"
#include "input/control_keys.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

TEST(ScriptQuit, QuitKeyBetweenLines) {
  struct Case {
    const char* name;
    uint16_t key;
    int code;  // -1: the script ended by the key; else the exit code of playing the line
  };
  const Case cases[] = {
      {"Esc", 0x011B, -1},
      {"q", 0x1071, -1},
      {"Q", 0x1051, -1},
      // Any other key stays waiting and the line is played: here it names no file.
      {"Space", 0x3920, ERR_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestMachine machine;
    test::TempDir dir;
    ResetProgramState();
    ResetControlKeys();
    ResetFatalError();
    std::string path = dir.write("S.TXT", std::string("# first\nMISSING.FLI\n"));
    machine.push_key(c.key);
    int code = 0;
    try {
      code = Run_Script(path.data());
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(abortFlag, c.code == -1 ? 1 : 0);
  }
}

}  // namespace
}  // namespace vistrel
