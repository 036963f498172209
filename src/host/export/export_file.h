#pragma once
// The file an export writes: made before the run, so that a path that cannot be written is
// refused at once. It is written under a temporary name beside the target (a dot file, which
// no DOS search of the run lists) and renamed to it only once complete, so that no failure, no
// signal and no crash ever leaves a partial file under the name asked for. A target that is no
// regular file (--export=/dev/null) is written in place.
#include <cstdio>
#include <memory>
#include <string>

namespace vistrel::host {

class ExportFile {
 public:
  // Throws DisplayUnavailable when `path` cannot be written.
  explicit ExportFile(std::string path);
  // Not closed: the export was never completed, and the file goes.
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  std::FILE* get() const { return file_; }
  // The name asked for (the one messages give).
  const std::string& path() const { return path_; }
  // Closes and removes what was written; the target is left as it was.
  void discard();
  // Flushes and closes the complete file and gives it its name. False when that fails (errno
  // says why): what was written is then removed.
  bool close();

 private:
  std::string path_;
  std::string written_;             // where the bytes go: the temporary name, or path_ itself
  std::string target_;              // the name they get when complete; empty: written in place
  std::unique_ptr<char[]> buffer_;  // outlives file_, which writes through it
  std::FILE* file_ = nullptr;
};

}  // namespace vistrel::host
