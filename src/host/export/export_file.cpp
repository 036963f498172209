#include "host/export/export_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/display_unavailable.h"

namespace vistrel::host {

namespace {

constexpr size_t kBufferSize = size_t(1) << 16;

namespace fs = std::filesystem;

DisplayUnavailable CannotWrite(const std::string& path, int error) {
  return DisplayUnavailable("cannot write " + path + ": " + std::strerror(error));
}

// The mode a file made by fopen would have: what the umask allows of rw for everyone.
mode_t CreatedMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ExportFile::ExportFile(std::string path) : path_(std::move(path)) {
  std::error_code error;
  // Through a link to the file it names, so that the link stays a link.
  fs::path target = fs::weakly_canonical(path_, error);
  if (error) target = path_;
  const fs::file_status status = fs::status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    written_ = path_;
    file_ = std::fopen(written_.c_str(), "wb");
  } else {
    // An existing file the user may not write stays refused, as writing it in place would be.
    if (fs::exists(status) && access(target.c_str(), W_OK) != 0) throw CannotWrite(path_, errno);
    const std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw CannotWrite(path_, errno);
    written_ = name.data();
    fchmod(fd, CreatedMode());
    file_ = fdopen(fd, "wb");
    if (!file_) {
      const int e = errno;
      ::close(fd);
      std::remove(written_.c_str());
      throw CannotWrite(path_, e);
    }
    target_ = target.string();
  }
  if (!file_) throw CannotWrite(path_, errno);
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
  if (!target_.empty()) std::remove(written_.c_str());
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
  int error = errno;
  file_ = nullptr;
  if (target_.empty()) {
    errno = error;
    return closed;
  }
  if (closed && std::rename(written_.c_str(), target_.c_str()) == 0) return true;
  if (closed) error = errno;
  std::remove(written_.c_str());
  errno = error;
  return false;
}

}  // namespace vistrel::host
