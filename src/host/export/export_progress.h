#pragma once
// The line on standard error that shows how far an export has got, when that is a terminal:
// rewritten in place at most five times a second, ended by the last one.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vistrel::host {

class ExportProgress {
 public:
  explicit ExportProgress(std::string path);
  // `frames` so far covering `seconds` of the run; `done`: the file is complete.
  void show(size_t frames, double seconds, bool done);

 private:
  std::string path_;
  bool on_ = false;
  uint64_t last_ms_ = 0;
};

}  // namespace vistrel::host
