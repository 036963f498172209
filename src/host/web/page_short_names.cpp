// The short names of the page's files: the page brings a show's files (long names, blanks and
// all) into the emulated DOS folder under the names DOS gives them, as the desktop's folders are.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/short_names.h"

// The entries of one folder, one a line; gives their short names in the same order, one a line,
// in memory the caller frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* vistrel_short_names(const char* names) {
  std::vector<vistrel::host::FolderName> entries;
  for (std::string_view rest = names; !rest.empty();) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    entries.push_back({std::string(rest.substr(0, end)), {}});
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  std::string out;
  for (const std::string& name : vistrel::host::ShortNames(entries)) out += name + '\n';
  char* copy = static_cast<char*>(std::malloc(out.size() + 1));
  std::memcpy(copy, out.c_str(), out.size() + 1);
  return copy;
}
