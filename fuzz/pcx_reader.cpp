// The PCX reader on the emulated PC, through the play list: each input is a .PCX file shown
// as one picture. Every input must be shown or end with the program's own code.
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vistrel::fuzz::PlayOn("FUZZ.PCX", data, size, "FUZZ.PCX X320 Y200");
  return 0;
}
