/*
 * Makes an unnamed scratch file: a unique name is created in the temporary folder, opened as a
 * stream and unlinked at once, so the space is freed when the stream closes.
 */
#include "host/export/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/display_unavailable.h"

namespace vistrel::host {

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so folder.back() below has a character to read.
  return folder && *folder ? folder : "/tmp";
}

std::FILE* OpenTemporaryFile() {
  const std::string folder = TemporaryFolder();
  const std::string pattern = folder + (folder.back() == '/' ? "" : "/") + "vistrel-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "w+b");
  if (!file) {
    // Kept before unlink() and close() can overwrite errno.
    const int error = errno;
    if (fd >= 0) {
      unlink(name.data());
      close(fd);
    }
    throw DisplayUnavailable("cannot make a temporary file in " + folder + ": " +
                             std::strerror(error));
  }
  // Nameless from the start: nothing is left behind, not even after SIGKILL.
  unlink(name.data());
  return file;
}

}  // namespace vistrel::host
