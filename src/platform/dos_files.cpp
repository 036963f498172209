// The file primitives: DOS handles over host descriptors, errno set to the DOS error code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

namespace vistrel::platform {

namespace {

int Fail(int dos_error) {
  errno = dos_error;
  return -1;
}

int DosErrorOf(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EEXIST:
      return 80;
    case EBADF:
      return 6;
    default:
      return 5;
  }
}

// A file the host made for the run: a copy of its contents in an unnamed temporary file, which
// reads, seeks and closes as any other and goes away with its last handle.
int OpenMade(const std::string& contents) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return Fail(4);
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size() &&
                       std::fflush(file) == 0;
  const int fd = written ? ::dup(::fileno(file)) : -1;
  std::fclose(file);
  if (fd < 0) return Fail(5);
  ::lseek(fd, 0, SEEK_SET);
  const int handle = machine().dos().add_file(fd);
  if (handle < 0) {
    ::close(fd);
    return Fail(4);
  }
  return handle;
}

int OpenHost(const char* name, int flags, bool must_exist) {
  if (const std::string* made = machine().dos().made_file(name)) {
    return (flags & O_ACCMODE) == O_RDONLY ? OpenMade(*made) : Fail(5);  // it is read-only
  }
  std::string path;
  bool exists = false;
  int error = 0;
  if (!machine().dos().resolve(name, path, exists, error)) return Fail(error);
  if (must_exist && !exists) return Fail(2);
  if (exists) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(5);
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(DosErrorOf(errno));
  // A file made or written may be a new entry, or one whose contents now say another kind.
  if ((flags & O_ACCMODE) != O_RDONLY) machine().dos().short_folders().forget();
  int handle = machine().dos().add_file(fd);
  if (handle < 0) {
    ::close(fd);
    return Fail(4);
  }
  return handle;
}

// An injected fault: the call fails as the disk or DOS would make it fail.
bool Injected(FaultKind kind) {
  Faults* faults = InstalledFaults();
  return faults != nullptr && faults->fail(kind);
}

}  // namespace

int OpenDosFile(const char* name, uint16_t mode) {
  pc().dos_call();
  if (Injected(FaultKind::Open)) return Fail(5);
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if ((mode & 7) > 2) return Fail(12);  // invalid access code
  return OpenHost(name, kFlags[mode & 7], true);
}

int DosOpen(const char* name, uint16_t mode) {
  const int handle = OpenDosFile(name, mode);
  // The program opens a file for reading only to show or play it (scripts come through the
  // runtime's text files), so this is the item about to take the screen.
  if (handle >= 0 && (mode & 7) == 0)
    machine().display().item_opened(machine().dos().shown_text(name));
  return handle;
}

int DosCreateNew(const char* name) {
  pc().dos_call();
  if (Injected(FaultKind::Open)) return Fail(5);
  return OpenHost(name, O_RDWR | O_CREAT | O_EXCL, false);
}

int DosRead(int handle, uint8_t* buffer, uint16_t count) {
  pc().dos_call();
  int fd = machine().dos().fd_of(handle);
  if (fd < 0) return Fail(6);
  if (Injected(FaultKind::Read)) count /= 2;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(5);
    }
    if (n == 0) break;
    done += uint32_t(n);
  }
  return int(done);
}

int DosWrite(int handle, const uint8_t* buffer, uint16_t count) {
  pc().dos_call();
  DosState& dos = machine().dos();
  int fd = dos.fd_of(handle);
  if (fd < 0) return Fail(6);
  if (Injected(FaultKind::Write)) {
    // The write that fills the disk stores part of its bytes; any after it store none.
    count = InstalledFaults()->failures(FaultKind::Write) == 1 ? uint16_t(count / 2) : 0;
  }
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(5);
    }
    if (n == 0) break;  // disk full: DOS reports the short count
    done += uint32_t(n);
  }
  return int(done);
}

int DosDelete(const char* name) {
  pc().dos_call();
  std::string path;
  bool exists = false;
  int error = 0;
  if (!machine().dos().resolve(name, path, exists, error)) return Fail(error);
  if (!exists) return Fail(2);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(5);
  if (::unlink(path.c_str()) != 0) return Fail(DosErrorOf(errno));
  machine().dos().short_folders().forget();
  return 0;
}

int32_t DosSeek(int handle, int32_t offset, int origin) {
  pc().dos_call();
  int fd = machine().dos().fd_of(handle);
  if (fd < 0) return Fail(6);
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) return Fail(1);
  if (Injected(FaultKind::Seek)) return Fail(25);
  off_t at = ::lseek(fd, offset, kWhence[origin]);
  if (at < 0 || at > INT32_MAX) return Fail(25);  // seek error
  return int32_t(at);
}

int DosClose(int handle) {
  pc().dos_call();
  DosState& dos = machine().dos();
  int fd = dos.fd_of(handle);
  if (fd < 0) return Fail(6);
  dos.remove_file(handle);
  ::close(fd);
  return 0;
}

}  // namespace vistrel::platform
