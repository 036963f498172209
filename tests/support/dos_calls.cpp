/*
 * Wraps the open-read-close sequence and the findfirst/findnext loop, so that a test gets plain
 * strings to compare.
 */
#include "support/dos_calls.h"

#include <cerrno>
#include <cstdint>

#include "platform/dos.h"

namespace vistrel::test {

std::string OpenedText(const char* name) {
  using namespace platform;
  // Cleared first, so the number reported below is not left over from an earlier call.
  errno = 0;
  const int h = DosOpen(name, 0);
  if (h < 0) return "errno " + std::to_string(errno);
  uint8_t buf[32];
  const int n = DosRead(h, buf, sizeof buf);
  DosClose(h);
  // A failed read gives an empty string, just as an empty file does.
  return std::string(reinterpret_cast<char*>(buf), size_t(n < 0 ? 0 : n));
}

std::vector<std::string> FoundNames(const char* pattern) {
  using namespace platform;
  std::vector<std::string> names;
  ffblk block;
  for (int r = findfirst(pattern, &block, 0); r == 0; r = findnext(&block))
    names.push_back(block.ff_name);
  return names;
}

}  // namespace vistrel::test
