#pragma once
// Puts every subsystem's program-wide state back as it is when the program starts, so that
// one test's item, mode, palette or latched key cannot leak into the next.
namespace vistrel::test {

void ResetProgram();

}  // namespace vistrel::test
