#pragma once
// For the export's end-to-end tests: a small show's files, and exports read back by
// independent readers (Pillow for GIF and WebP frames and durations). Each reader is installed by
// scripts/setup; a test says so and is skipped when one is missing.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fli_run_support.h"

namespace vistrel::test {

inline constexpr const char* kPython = "/usr/bin/python3";

// A.FLI, a 320x200 movie of three pictures (speed 5), and B.GIF, a 160x120 photo-like
// picture that a 640x480 screen shows.
void WriteShowFiles(const TempDir& dir);

bool Installed(const char* program);
bool HasPillow();

// A frame as Pillow reads it: for each size of picture the run showed, the CRC-32 of the
// picture of that size taken from its middle, and whether everything around it is black.
struct ReadFrame {
  int ms = 0;
  std::map<std::pair<int, int>, std::pair<uint32_t, bool>> inner;
};
struct ReadAnimation {
  int width = 0, height = 0;
  std::string loop;  // "none" without a loop count
  std::vector<ReadFrame> frames;
};
ReadAnimation ReadWithPillow(const std::string& file, const std::vector<ShownPicture>& shown);

}  // namespace vistrel::test
