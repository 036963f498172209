/*
 * Calls the program's main with arguments built from the given words and turns a ProgramExit
 * exception into a return value, so that such an exit does not end the tests.
 */
#include "support/run_main.h"

#include "control/program_exit.h"
#include "control/program_main.h"
#include "platform/pc.h"

namespace vistrel::test {

int RunMain(std::vector<std::string> words) {
  char program_name[] = "VISTREL";
  std::vector<char*> argv{program_name};
  for (std::string& word : words) argv.push_back(word.data());
  // The closing null is not counted in argc: two words give argc 3.
  argv.push_back(nullptr);
  try {
    return main(int(argv.size() - 1), argv.data());
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

uint8_t BiosVideoMode() {
  platform::Regs r;
  r.ax = 0x0F00;
  platform::int86(0x10, r);
  return r.al();
}

}  // namespace vistrel::test
