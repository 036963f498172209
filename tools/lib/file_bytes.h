#pragma once
// Writing a generated file to disk.
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::tools {

// Writes the bytes to the file, replacing it; throws std::runtime_error when that fails.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vistrel::tools
