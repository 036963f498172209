#include "host/export/export.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "host/export/gif_export.h"

namespace vistrel::host {

namespace {

constexpr std::array<std::string_view, 1> kEndings = {".gif"};

bool EndsWith(std::string_view path, std::string_view ending) {
  if (path.size() <= ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), path.end() - long(ending.size()),
                    [](char a, char b) { return std::tolower(uint8_t(b)) == a; });
}

}  // namespace

std::string ExportFormats() {
  std::string list;
  for (std::string_view e : kEndings)
    list += std::string(list.empty() ? "" : ", ") + std::string(e);
  return list;
}

bool IsExportFormat(std::string_view path) {
  return std::any_of(kEndings.begin(), kEndings.end(),
                     [path](std::string_view e) { return EndsWith(path, e); });
}

std::unique_ptr<Export> MakeExport(const std::string& path) {
  return std::make_unique<GifExport>(path);
}

}  // namespace vistrel::host
