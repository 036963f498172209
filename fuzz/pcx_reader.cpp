// The PCX reader on the emulated PC: each input is a .PCX file read into a memory image as the
// picture item reads it, then drawn on the screen. Every input must be read or end with the
// program's own code.
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vistrel::fuzz::ReadPictureOn("FUZZ.PCX", data, size, vistrel::ReadPCX);
  return 0;
}
