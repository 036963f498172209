/*
 * Chooses an export's writer by the ending of its file name, and answers which endings are known.
 * Each pair of queries reads one table, List for the text and AnyEnding for the test, so that the
 * two agree. MakeExport names .webp itself and takes the video endings from their table.
 */
#include "host/export/export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "host/export/encoder_module.h"
#include "host/export/gif/gif_export.h"

namespace vistrel::host {

namespace {

constexpr std::array<std::string_view, 3> kVideoEndings = {".mp4", ".mkv", ".webm"};
constexpr std::array<std::string_view, 1> kLosslessEndings = {".webm"};
// Holds the video endings as well: one added to kVideoEndings alone would fail IsExportFormat.
constexpr std::array<std::string_view, 5> kEndings = {".gif", ".webp", ".mp4", ".mkv", ".webm"};

bool EndsWith(std::string_view path, std::string_view ending) {
  // A bare ".gif" has no name before its ending and is refused; the test also keeps the
  // subtraction below inside the path.
  if (path.size() <= ending.size()) return false;
  // Only the path's character is lowered, so the tables must stay in lower case. The cast keeps
  // bytes above 127 from reaching tolower as negative values.
  return std::equal(ending.begin(), ending.end(), path.end() - long(ending.size()),
                    [](char a, char b) { return std::tolower(uint8_t(b)) == a; });
}

std::string List(std::span<const std::string_view> endings) {
  std::string list;
  for (std::string_view e : endings) list += std::string(list.empty() ? "" : ", ") + std::string(e);
  return list;
}

bool AnyEnding(std::span<const std::string_view> endings, std::string_view path) {
  return std::any_of(endings.begin(), endings.end(),
                     [path](std::string_view e) { return EndsWith(path, e); });
}

}  // namespace

std::string ExportFormats() {
  return List(kEndings);
}

bool IsExportFormat(std::string_view path) {
  return AnyEnding(kEndings, path);
}

std::string VideoExportFormats() {
  return List(kVideoEndings);
}

bool IsVideoExport(std::string_view path) {
  return AnyEnding(kVideoEndings, path);
}

std::string LosslessVideoFormats() {
  return List(kLosslessEndings);
}

bool IsLosslessVideoExport(std::string_view path) {
  return AnyEnding(kLosslessEndings, path);
}

std::unique_ptr<Export> MakeExport(const Options& options) {
  const std::string& path = *options.export_file;
  std::unique_ptr<Export> made;
  if (EndsWith(path, ".webp") || IsVideoExport(path)) made = MakeEncoderExport(options);
  if (!made) made = std::make_unique<GifExport>(path);
  // Set before the caller has the writer, so before any picture is added.
  if (options.export_from_start) made->keep_leading_black();
  return made;
}

}  // namespace vistrel::host
