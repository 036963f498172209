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

// True when the picture --frames recorded is all black.
bool IsAllBlack(const ShownPicture& picture);

// RunRecorded, with the pictures an export keeps: from the first that is not all black on (the
// screen of a mode set is black before the show draws on it); a first picture shown under
// 2/100 s gives its place to the next, which then starts at most 5 ms before its time.
MovieRun RunExported(const TempDir& dir, const std::vector<std::string>& program_args,
                     const std::string& keys = "");

// Every frame of `animation` is a picture --frames wrote (`shown`), centred on black on the
// largest screen, in the order they were shown; none lasts less than 2/100 s (browsers show
// those for 1/10 s), and each starts when its picture was shown, from `early_ms` before to
// `late_ms` after (the format's rounding, and the 5 ms a frame may start early where it took
// the place of a picture shown too briefly to be a frame: that one, shown under 25 ms, is then
// missing). Returns the sum of the frames' durations.
int ExpectFramesOfTheRun(const ReadAnimation& animation, const std::vector<ShownPicture>& shown,
                         double early_ms, double late_ms);

}  // namespace vistrel::test
