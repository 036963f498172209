#include "host/file_signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "host/ascii_case.h"

namespace vistrel::host {

namespace {

uint16_t Little16(std::span<const uint8_t> b, size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

// A VSL frame header: a kind the players know (0 to 6), the unused type bits clear, and data
// that lies within the file; a whole-screen frame carries the whole screen.
bool VslFrame(std::span<const uint8_t> b, uint64_t room) {
  if (b.size() < 6) return false;
  const uint16_t type = Little16(b, 2), size = Little16(b, 4);
  const unsigned kind = type & 0xFF;
  if (kind > 6 || (type & 0x3F00) != 0 || size == 0 || 6 + uint64_t(size) > room) return false;
  const unsigned palette = (type & 0x8000) ? 768 : 0;
  if (kind == 0 && size != 64000 + palette) return false;
  return size >= palette;
}

bool Fli(std::span<const uint8_t> b, uint16_t magic) {
  return b.size() >= 6 && Little16(b, 4) == magic;
}

bool Gif(std::span<const uint8_t> b) {
  return b.size() >= 6 &&
         (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0);
}

// A 256-colour PCX as the reader takes it: version 5, run-length encoded, 8 bits, one plane; the
// maker's mark of PCX files, or the one of pictures saved by older versions of this program.
bool Pcx(std::span<const uint8_t> b) {
  return b.size() >= 66 && (b[0] == 0x0A || b[0] == 0x56) && b[1] == 5 && b[2] == 1 && b[3] == 8 &&
         b[65] == 1;
}

// A colour-mapped TGA (plain or run-length encoded) of 8-bit pixels with a map of at most 256
// entries of a size TGA knows.
bool Tga(std::span<const uint8_t> b) {
  if (b.size() < 18) return false;
  const uint16_t map_length = Little16(b, 5);
  const uint8_t entry = b[7];
  return b[1] == 1 && (b[2] == 1 || b[2] == 9) && map_length > 0 && map_length <= 256 &&
         (entry == 15 || entry == 16 || entry == 24 || entry == 32) && b[16] == 8 &&
         Little16(b, 12) > 0 && Little16(b, 14) > 0;
}

}  // namespace

uint64_t SecondVslFrame(std::span<const uint8_t> start) {
  if (start.size() < 6) return 0;
  return 6 + uint64_t(Little16(start, 4));
}

std::string KindBySignature(std::span<const uint8_t> start, uint64_t file_size,
                            std::span<const uint8_t> next_frame) {
  if (Fli(start, 0xAF11)) return ".FLI";
  if (Fli(start, 0xAF12)) return ".FLC";
  if (Gif(start)) return ".GIF";
  if (Pcx(start)) return ".PCX";
  if (Tga(start)) return ".TGA";
  // A VSL movie has no header of its own: its first frame's, and the one after it unless the
  // first ends the file, must both be frames.
  if (VslFrame(start, file_size)) {
    const uint64_t second = SecondVslFrame(start);
    if (second == file_size || VslFrame(next_frame, file_size - second)) return ".VSL";
  }
  return "";
}

bool KnownExtension(std::string_view extension) {
  const std::string upper = AsciiUppered(extension);
  for (const char* known : {".VSL", ".FLI", ".TXT", ".TGA", ".GIF", ".PCX", ".FLC"}) {
    if (upper == known) return true;
  }
  return false;
}

std::string KindOfHostFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  std::array<uint8_t, kSignatureBytes> start{};
  std::array<uint8_t, 6> next{};
  std::string kind;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const ssize_t got = ::pread(fd, start.data(), start.size(), 0);
    if (got > 0) {
      const std::span<const uint8_t> first(start.data(), size_t(got));
      ssize_t next_got = 0;
      if (const uint64_t second = SecondVslFrame(first); second > 0)
        next_got = ::pread(fd, next.data(), next.size(), off_t(second));
      kind = KindBySignature(
          first, uint64_t(st.st_size),
          std::span<const uint8_t>(next.data(), size_t(std::max<ssize_t>(next_got, 0))));
    }
  }
  ::close(fd);
  return kind;
}

}  // namespace vistrel::host
