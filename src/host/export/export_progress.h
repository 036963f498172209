#pragma once
// How far an export has got, on standard error. On a terminal, one line rewritten in place at
// most five times a second, naming its phase: "playing" while the run goes on (the frames and
// seconds so far), then "encoding N of M" with the share done while the formats encoded beside
// the run finish theirs. Whether or not it is a terminal, a last line says what was written.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vistrel::host {

class ExportProgress {
 public:
  explicit ExportProgress(std::string path);
  // `frames` so far covering `seconds` of the run.
  void playing(size_t frames, double seconds);
  // Frame `done` of `total` encoded, while the encoder finishes after the run.
  void encoding(size_t done, size_t total);
  // The file is complete: `frames` covering `seconds`.
  void finished(size_t frames, double seconds);
  // Takes the line off the terminal, so that a message written next stands on a line of its
  // own.
  void clear();

 private:
  // True when a line is due now (at most five a second).
  bool due();

  std::string path_;
  bool on_ = false;  // standard error is a terminal
  uint64_t last_ms_ = 0;
};

}  // namespace vistrel::host
