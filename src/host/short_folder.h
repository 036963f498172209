#pragma once
// A host folder as DOS sees it on a drive the host made for the user's files: every entry under a
// short name, a file whose name does not say its kind under its kind's extension.
#include <string>
#include <vector>

namespace vistrel::host {

struct ShortEntry {
  std::string host_name;   // as stored on the host
  std::string short_name;  // as DOS names it: OPENIN~1.FLI
};

// The entries of `host_dir` (no dot files: they are hidden on the host), in no particular order.
std::vector<ShortEntry> ShortFolder(const std::string& host_dir);

}  // namespace vistrel::host
