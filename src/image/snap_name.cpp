// Snapshot names: beside the movie, its name cut to leave room for the frame number.
#include <cstdio>
#include <cstring>

#include "image/snapshot.h"
#include "platform/dos.h"

namespace vistrel {

void MakeSnapName(const char* movie, uint16_t frame, const char* extension, char* out) {
  char drive[platform::MAXDRIVE], dir[platform::MAXDIR], name[platform::MAXFILE],
      ext[platform::MAXEXT];
  platform::fnsplit(movie, drive, dir, name, ext);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%u", unsigned(frame));
  // Eight characters in all, as DOS names are; a number of eight digits or more stands alone.
  const size_t digit_count = std::strlen(digits);
  const size_t keep = digit_count < 8 ? 8 - digit_count : 0;
  char file[platform::MAXFILE];
  size_t n = 0;
  for (; n < keep && name[n] != '\0'; ++n) {
    // DOS keeps its names in capitals, so the snapshot of a.fli is A12.GIF.
    const char c = name[n];
    file[n] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  std::memcpy(file + n, digits, digit_count + 1);
  platform::fnmerge(out, drive, dir, file, extension);
}

}  // namespace vistrel
