// Entry point: host options, then the emulated PC, then the program's own main.
#include <cstdio>
#include <cstring>

#include "version.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vistrel %s\n", VISTREL_VERSION);
    return 0;
  }
  return 0;
}
