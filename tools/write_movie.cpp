// write_movie [--size=WxH] FRAMES FILE: writes the plasma FLC of the FLC benchmark (640x480
// unless told) with FRAMES frames, for whole-program runs side by side with other players and
// for tests at other sizes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/plasma_movie.h"

int main(int argc, char** argv) {
  int width = 640, height = 480, arg = 1;
  if (arg < argc && std::strncmp(argv[arg], "--size=", 7) == 0) {
    if (std::sscanf(argv[arg] + 7, "%dx%d", &width, &height) != 2 || width < 2 || height < 2 ||
        width > 1280 || height > 1024) {
      std::fprintf(stderr, "write_movie: --size takes WIDTHxHEIGHT up to 1280x1024\n");
      return 2;
    }
    ++arg;
  }
  const int frames = argc - arg == 2 ? std::atoi(argv[arg]) : 0;
  if (frames < 2) {
    std::fprintf(stderr, "usage: write_movie [--size=WxH] FRAMES FILE (at least 2 frames)\n");
    return 2;
  }
  return vistrel::tools::WriteBytes(argv[arg + 1], vistrel::tools::PlasmaFlc(frames, width, height))
             ? 0
             : 1;
}
