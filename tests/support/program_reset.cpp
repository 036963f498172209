/*
 * Hands the whole reset to inspect::ResetWholeProgram and keeps no state here.
 */
#include "support/program_reset.h"

#include "inspect/fresh_program.h"

namespace vistrel::test {

void ResetProgram() {
  inspect::ResetWholeProgram();
}

}  // namespace vistrel::test
