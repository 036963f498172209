// write_movie FRAMES FILE: writes the 640x480 plasma FLC of the FLC benchmark with FRAMES
// frames, for whole-program runs side by side with other players.
#include <cstdio>
#include <cstdlib>

#include "lib/plasma_movie.h"

int main(int argc, char** argv) {
  const int frames = argc == 3 ? std::atoi(argv[1]) : 0;
  if (frames < 2) {
    std::fprintf(stderr, "usage: write_movie FRAMES FILE (at least 2 frames)\n");
    return 2;
  }
  return vistrel::tools::WriteBytes(argv[2], vistrel::tools::PlasmaFlc(frames)) ? 0 : 1;
}
