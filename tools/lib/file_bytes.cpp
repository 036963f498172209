/*
 * Writes bytes to disk in binary mode; the single check at the end also catches a file that never
 * opened.
 */
#include "lib/file_bytes.h"

#include <fstream>
#include <stdexcept>

namespace vistrel::tools {

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace vistrel::tools
