#include "host/export/export_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/display_unavailable.h"

namespace vistrel::host {

namespace {

constexpr size_t kBufferSize = size_t(1) << 16;

void RemoveOwnFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) std::remove(path.c_str());
}

}  // namespace

ExportFile::ExportFile(std::string path) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) throw DisplayUnavailable("cannot write " + path_ + ": " + std::strerror(errno));
  // A GIF goes out in blocks of 255 bytes: with the usual 4 KB of buffer the tunnel's export
  // made 1,200 write calls, and this buffer took 4% off its CPU time; 1 MB gained nothing more.
  buffer_.reset(new char[kBufferSize]);  // not cleared: written before it is read
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
}

ExportFile::~ExportFile() {
  if (file_) discard();
}

void ExportFile::discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  RemoveOwnFile(path_);
}

bool ExportFile::close() {
  if (!file_) return false;
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    const int error = errno;
    discard();
    errno = error;
    return false;
  }
  const bool closed = std::fclose(file_) == 0;
  const int error = errno;
  file_ = nullptr;
  if (!closed) {
    RemoveOwnFile(path_);
    errno = error;
  }
  return closed;
}

}  // namespace vistrel::host
