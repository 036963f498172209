/*
 * Filters argv in place: known options go into the result, the others move down in their order.
 * Combinations are checked only after the whole pass, so --json may come before --info.
 */
#include "host/desktop_options.h"

#include <charconv>
#include <string_view>

namespace vistrel::host {

namespace {

// A thumbnail smaller than this shows nothing; a larger one is no thumbnail.
constexpr uint32_t kMinThumbnail = 8;
constexpr uint32_t kMaxThumbnail = 1024;

}  // namespace

bool TakeDesktopOptions(int& argc, char** argv, DesktopOptions& out, std::string& error) {
  int kept = 1;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!arg.starts_with("--") || arg == "--") break;
    if (arg == "--info") {
      out.info = true;
    } else if (arg == "--json") {
      out.json = true;
    } else if (arg.starts_with("--thumbnail")) {
      const std::string_view value = arg.substr(std::string_view("--thumbnail").size());
      uint32_t size = 0;
      const char* end = value.data() + value.size();
      // The prefix test comes first, so an empty value is never stepped into. Parsing must stop
      // exactly at the end, which rejects =64x; an overflowing number leaves size at 0, below the
      // minimum.
      if (!value.starts_with("=") || std::from_chars(value.data() + 1, end, size).ptr != end ||
          value.size() < 2 || size < kMinThumbnail || size > kMaxThumbnail) {
        error = "--thumbnail needs a size in pixels from " + std::to_string(kMinThumbnail) +
                " to " + std::to_string(kMaxThumbnail);
        return false;
      }
      out.thumbnail_size = size;
    } else {
      argv[kept++] = argv[i];
    }
  }
  // From the first non-option or a bare -- onwards nothing is interpreted, so --info after a file
  // name stays in argv.
  for (; i < argc; ++i) argv[kept++] = argv[i];
  argv[kept] = nullptr;
  argc = kept;
  if (out.json && !out.info) {
    error = "--json goes with --info";
    return false;
  }
  if (out.info && out.thumbnail_size != 0) {
    error = "--info and --thumbnail cannot be given together";
    return false;
  }
  return true;
}

}  // namespace vistrel::host
