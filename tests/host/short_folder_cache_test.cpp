// The short names a run keeps of a folder: the same names as a fresh listing, the folder listed
// once however often and by whatever path it is used, and listed again when its entries change,
// by the run or by anyone else.
#include "host/short_folder_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/short_folder.h"
#include "support/test_machine.h"

namespace vistrel::host {
namespace {

// The cache's clock: ten seconds past the real one, which tells it every folder's last change is
// long past, or the time `fixed` when a test sets one.
time_t fixed = 0;
time_t TestClock() {
  return fixed != 0 ? fixed : ShortFolderCache::RealTime() + 10;
}

// The kernel keeps a folder's times in steps of its clock's tick (10 ms at the most): a change
// made after waiting for one is one the folder's times show.
void NextTick() {
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

std::vector<std::string> Names(const std::vector<ShortEntry>& entries) {
  std::vector<std::string> out;
  for (const ShortEntry& e : entries) out.push_back(e.short_name + "=" + e.host_name);
  return out;
}

class ShortFolderCacheTest : public ::testing::Test {
 protected:
  ShortFolderCacheTest() {
    fixed = 0;
    folder_.write("Opening Titles.fli", "LONG");
    folder_.write("intro.fli", "LOWER");
    folder_.write("tunnel", "TUNL\x12\xAF");  // an FLC known by its head
    folder_.write("Sub Folder/Deep Inside.gif", "DEEP");
  }
  test::TempDir folder_;
  ShortFolderCache cache_{TestClock};
};

TEST_F(ShortFolderCacheTest, AStillFolderIsListedOnceWithTheNamesOfAFreshListing) {
  const std::string dir = folder_.path();
  EXPECT_EQ(Names(cache_.entries(dir)), Names(ShortFolder(dir)));
  std::string host_name;
  EXPECT_TRUE(cache_.find(dir, "openin~1.fli", host_name));
  EXPECT_EQ(host_name, "Opening Titles.fli");
  EXPECT_TRUE(cache_.find(dir + "/.", "TUNNEL~1.FLC", host_name));
  EXPECT_EQ(host_name, "tunnel");
  EXPECT_TRUE(cache_.find(dir + "/Sub Folder/..", "INTRO.FLI", host_name));
  EXPECT_FALSE(cache_.find(dir, "OPENIN~2.FLI", host_name));
  EXPECT_EQ(cache_.listings(), 1u) << "one folder, by three paths";
  EXPECT_TRUE(cache_.find(dir + "/Sub Folder", "DEEPIN~1.GIF", host_name));
  EXPECT_EQ(cache_.listings(), 2u) << "another folder";
}

// Each change is made to a folder the cache has listed and holds as still.
TEST_F(ShortFolderCacheTest, AChangedFolderIsListedAgain) {
  const std::string dir = folder_.path();
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* name;   // looked for after the change
    const char* found;  // its host name; null: not there
  } cases[] = {
      {"a file added", [&] { folder_.write("Closing Titles.fli", "NEW"); }, "CLOSIN~1.FLI",
       "Closing Titles.fli"},
      {"a file removed", [&] { std::remove(folder_.path("intro.fli").c_str()); }, "INTRO.FLI",
       nullptr},
      {"a file renamed",
       [&] { std::rename(folder_.path("tunnel").c_str(), folder_.path("Tunnel Two").c_str()); },
       "TUNNEL~1.FLC", "Tunnel Two"},
      // As a copying tool leaves it: the modification time set back to what it was.
      {"a file added, the time set back",
       [&] {
         struct stat st {};
         stat(dir.c_str(), &st);
         folder_.write("Added Later.gif", "GIF87a");
         const timespec when[2] = {st.st_mtim, st.st_mtim};
         utimensat(AT_FDCWD, dir.c_str(), when, 0);
       },
       "ADDEDL~1.GIF", "Added Later.gif"},
  };
  for (const Case& c : cases) {
    cache_.entries(dir);
    const size_t listed = cache_.listings();
    cache_.entries(dir);
    ASSERT_EQ(cache_.listings(), listed) << c.what << ": held as still";
    NextTick();
    c.change();
    std::string host_name;
    const bool found = cache_.find(dir, c.name, host_name);
    EXPECT_EQ(found, c.found != nullptr) << c.what;
    if (found && c.found) {
      EXPECT_EQ(host_name, c.found) << c.what;
    }
    EXPECT_EQ(Names(cache_.entries(dir)), Names(ShortFolder(dir))) << c.what;
  }
}

// A file system may keep times in steps of up to two seconds: a folder changed within them could
// change again without its times moving, so it is listed at every use until they have passed.
TEST_F(ShortFolderCacheTest, AFolderChangedJustNowIsListedAtEveryUse) {
  folder_.write("Just Now.gif", "GIF87a");
  struct stat st {};
  ASSERT_EQ(stat(folder_.path().c_str(), &st), 0);
  const time_t changed = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
  fixed = changed + 2;
  cache_.entries(folder_.path());
  cache_.entries(folder_.path());
  EXPECT_EQ(cache_.listings(), 2u) << "two seconds after the change";
  fixed = changed + 3;
  cache_.entries(folder_.path());
  cache_.entries(folder_.path());
  EXPECT_EQ(cache_.listings(), 3u) << "three seconds after: held";
}

TEST_F(ShortFolderCacheTest, AFolderThatIsNotThereHasNoEntriesUntilItIs) {
  const std::string dir = folder_.path("Later");
  std::string host_name;
  EXPECT_TRUE(cache_.entries(dir).empty());
  EXPECT_FALSE(cache_.find(dir, "A.GIF", host_name));
  folder_.write("Later/a.gif", "GIF87a");
  EXPECT_TRUE(cache_.find(dir, "A.GIF", host_name));
  EXPECT_EQ(host_name, "a.gif");
}

TEST_F(ShortFolderCacheTest, ForgettingListsEveryFolderAgain) {
  cache_.entries(folder_.path());
  cache_.forget();
  cache_.entries(folder_.path());
  EXPECT_EQ(cache_.listings(), 2u);
}

}  // namespace
}  // namespace vistrel::host
