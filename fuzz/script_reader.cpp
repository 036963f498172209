// The script reader on the emulated PC, through the play list: each input is a .TXT script.
// Its play lines name files that are not there (code 5) or the script itself; LOOP and LINK can
// make an endless show, which the Esc typed after 30 ms of emulated time ends: by then a
// looping script has gone round many times, and each round more only repeats the first.
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vistrel::fuzz::PlayOn("FUZZ.TXT", data, size, "FUZZ.TXT", 30);
  return 0;
}
