#pragma once
// The short names of the folders a run looks in, kept for the run: a script's every item, and
// every search and open on the way to it, would otherwise list its folder again and read the
// head of each file whose name does not say its kind. A folder is listed again when it has
// changed since (a file added, removed or renamed, by the run or by anyone else, changes its
// modification and change times), and whenever those times are too close to the listing to tell
// a later change from an earlier one: a file system keeps them in steps as coarse as two seconds.
#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/short_folder.h"

namespace vistrel::host {

class ShortFolderCache {
 public:
  // The time now in whole seconds, as the file system keeps the folders' times.
  using Clock = time_t (*)();
  static time_t RealTime();
  // `clock` tells how old a folder's last change is; the tests give one ahead of the real time.
  explicit ShortFolderCache(Clock clock = RealTime) : clock_(clock) {}

  // The entries of `host_dir` as ShortFolder lists them, in the same order.
  const std::vector<ShortEntry>& entries(const std::string& host_dir);
  // The host name of the entry of `host_dir` whose short name is `name` (any case); false for
  // none.
  bool find(const std::string& host_dir, const std::string& name, std::string& host_name);
  // Lists every folder again at its next use: the run has written to one.
  void forget() { folders_.clear(); }
  // How many times a folder has been listed: for the tests and benchmarks.
  size_t listings() const { return listings_; }

 private:
  // The times the folder's own entry keeps: a change to its entries shows here.
  struct Stamp {
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& other) const;
  };
  struct Folder {
    Stamp stamp;
    bool settled = false;  // listed long enough after its last change to tell the next one
    std::vector<ShortEntry> entries;
    std::unordered_map<std::string, size_t> by_short_name;
  };
  Folder& folder(const std::string& host_dir);

  // By device and inode: a folder reached by several paths (D:., D:SUB\..) is listed once, and
  // another folder put in its place is listed as the new folder it is.
  std::map<std::pair<dev_t, ino_t>, Folder> folders_;
  Folder none_;  // of a folder that is not there
  Clock clock_;
  size_t listings_ = 0;
};

}  // namespace vistrel::host
