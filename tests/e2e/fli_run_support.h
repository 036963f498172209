#pragma once
// For the movie and script runs of the built program: movies written by the project's FLI
// writer, and what --frames recorded, matched against the pictures the writer was
// given through the same CRC-32 of the visible picture.
#include <cstdint>
#include <string>
#include <vector>

#include "lib/fli_writer.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {

// Writes the movie to `dir`/`name`.
void WriteMovie(const TempDir& dir, const std::string& name,
                const std::vector<tools::FliPicture>& pictures, uint16_t speed);

// One line of frames.log.
struct ShownPicture {
  double ms = 0;
  int width = 0, height = 0;
  uint32_t crc = 0;
};
std::vector<ShownPicture> ReadFramesLog(const std::string& dir);

// The CRC-32 the host records for a 320x200 picture shown with a 6-bit palette.
uint32_t PictureCrc(const tools::FliPicture& picture);
uint32_t PictureCrc(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette);

// A 320x200 picture: a flat background of colour index 1 with a diagonal band in index 2, in
// the given colours, and a marker block in index 3 that tells pictures of one movie apart.
tools::FliPicture Picture(uint8_t red, uint8_t green, uint8_t blue, int marker);

// Runs the program headless on the virtual clock in `dir` (its working directory) with its
// pictures recorded in `dir`/frames; `keys` is the --keys list (empty for none).
struct MovieRun {
  ProgramResult result;
  std::vector<ShownPicture> shown;
};
MovieRun RunRecorded(const TempDir& dir, const std::vector<std::string>& program_args,
                     const std::string& keys = "");

// The pictures in the order shown, each named by its index in `pictures` or '.' for any other
// picture (black screens, fade steps), with consecutive repeats of a name collapsed.
std::string ShownSequence(const std::vector<ShownPicture>& shown,
                          const std::vector<tools::FliPicture>& pictures);
// Time of each showing of picture `index` (its first log line after any other picture).
std::vector<double> ShowTimes(const std::vector<ShownPicture>& shown,
                              const tools::FliPicture& picture);

}  // namespace vistrel::test
