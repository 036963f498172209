// The script reader on the emulated PC, through the play list: each input is a .TXT script.
// Its play lines name files that are not there (code 5) or the script itself; LOOP and LINK can
// make an endless show, which the Esc typed after 0.3 s of emulated time ends.
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vistrel::fuzz::PlayOn("FUZZ.TXT", data, size, "FUZZ.TXT", 300);
  return 0;
}
