#pragma once
// The file an export writes: opened before the run, so that a path that cannot be written is
// refused at once, and removed again when it cannot be completed, so that no partial file is
// left behind.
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
  const std::string& path() const { return path_; }
  // Closes and removes the file; only a file of our own goes (--export=/dev/null stays).
  void discard();
  // Flushes and closes the complete file. False when that fails (errno says why): the file
  // is then removed.
  bool close();

 private:
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // outlives file_, which writes through it
  std::FILE* file_ = nullptr;
};

}  // namespace vistrel::host
