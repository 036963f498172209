#include "host/short_folder_cache.h"

#include <sys/stat.h>

#include "host/ascii_case.h"

namespace vistrel::host {

namespace {

// The coarsest steps in which a file system keeps a folder's times: FAT's two seconds.
constexpr time_t kCoarsestStep = 2;

}  // namespace

time_t ShortFolderCache::RealTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

bool ShortFolderCache::Stamp::operator==(const Stamp& other) const {
  return modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

ShortFolderCache::Folder& ShortFolderCache::folder(const std::string& host_dir) {
  // The folder is looked at before it is listed: a change while it is read then shows at the
  // next use, never hides behind a stamp taken after it.
  struct stat st {};
  if (::stat(host_dir.empty() ? "." : host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return none_;
  }
  const Stamp stamp{st.st_mtim, st.st_ctim};
  Folder& f = folders_[{st.st_dev, st.st_ino}];
  if (f.settled && f.stamp == stamp) return f;
  f.stamp = stamp;
  // A change within the same step of the file system's clock as this listing would leave the
  // times as they are: until both are older than a step, the folder is listed at every use. (A
  // copying tool may set the modification time back after a change; the change time it cannot.)
  const time_t now = clock_();
  f.settled =
      stamp.modified.tv_sec + kCoarsestStep < now && stamp.changed.tv_sec + kCoarsestStep < now;
  f.entries = ShortFolder(host_dir);
  f.by_short_name.clear();
  for (size_t i = 0; i < f.entries.size(); ++i) f.by_short_name.emplace(f.entries[i].short_name, i);
  ++listings_;
  return f;
}

const std::vector<ShortEntry>& ShortFolderCache::entries(const std::string& host_dir) {
  return folder(host_dir).entries;
}

bool ShortFolderCache::find(const std::string& host_dir, const std::string& name,
                            std::string& host_name) {
  const Folder& f = folder(host_dir);
  const auto at = f.by_short_name.find(AsciiUppered(name));
  if (at == f.by_short_name.end()) return false;
  host_name = f.entries[at->second].host_name;
  return true;
}

}  // namespace vistrel::host
