// A drive the host made for the user's files: DOS sees every entry of its folder under a short
// name, opens and finds files by those names (any case, one name one file), lists them so to
// wildcards, and reads the files the host made for the run on a drive of their own.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_state.h"
#include "platform/machine.h"
#include "support/dos_calls.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

class ShortNameDrive : public ::testing::Test {
 protected:
  ShortNameDrive() {
    folder_.write("Opening Titles.fli", "LONG");
    folder_.write("intro.fli", "LOWER");
    folder_.write("INTRO.FLI", "UPPER");
    folder_.write("Sub Folder/Deep Inside.gif", "DEEP");
    // A movie without an extension: an FLC's magic number at offset 4.
    folder_.write("tunnel", "TUNL\x12\xAF");
    cwd_.enter();
    host::Options options;
    options.drives['D'] = folder_.path();
    options.short_name_drives.insert('D');
    options.made_files["E:LIST.TXT"] = "D:OPENIN~1.FLI L1\n";
    options.user_names["D:OPENIN~1.FLI"] = "the name given";
    machine_.emplace(options);
  }

  static std::string Open(const char* name) { return test::OpenedText(name); }
  static std::vector<std::string> Found(const char* pattern) { return test::FoundNames(pattern); }

  test::TempDir folder_;
  test::TempDir cwd_;
  std::optional<test::TestMachine> machine_;
};

TEST_F(ShortNameDrive, ShortNamesOpenTheirFiles) {
  struct Case {
    const char* name;
    const char* opens;
  } cases[] = {
      {"D:OPENIN~1.FLI", "LONG"},
      {"d:openin~1.fli", "LONG"},
      {"D:INTRO.FLI", "UPPER"},  // of two spellings the upper-case one keeps the name
      {"D:INTRO~1.FLI", "LOWER"},
      {"D:\\SUBFOL~1\\DEEPIN~1.GIF", "DEEP"},
      {"D:TUNNEL~1.FLC", "TUNL\x12\xAF"},  // its kind's extension
      {"D:Opening Titles.fli", "LONG"},    // the host's name still reaches it
      {"D:OPENIN~2.FLI", "errno 2"},
      {"E:LIST.TXT", "D:OPENIN~1.FLI L1\n"},
      {"e:list.txt", "D:OPENIN~1.FLI L1\n"},
      {"E:OTHER.TXT", "errno 3"},  // the made files' drive holds those alone
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.name), c.opens) << c.name;
}

TEST_F(ShortNameDrive, WildcardsMatchTheShortNames) {
  EXPECT_EQ(Found("D:*.FLI"),
            (std::vector<std::string>{"INTRO.FLI", "INTRO~1.FLI", "OPENIN~1.FLI"}));
  EXPECT_EQ(Found("d:*.flc"), (std::vector<std::string>{"TUNNEL~1.FLC"}));
  EXPECT_EQ(Found("D:*.*").size(), 4u) << "ordinary files only, no folder";
  EXPECT_EQ(Found("E:*.TXT"), (std::vector<std::string>{"LIST.TXT"}));
  EXPECT_TRUE(Found("*.TXT").empty()) << "the current folder holds no made file";
}

TEST_F(ShortNameDrive, MessagesNameFilesAsTheUserKnowsThem) {
  DosState& dos = machine_->machine().dos();
  EXPECT_EQ(Open("D:INTRO~1.FLI"), "LOWER");
  EXPECT_EQ(dos.shown_text("File not found: D:OPENIN~1.FLI\n"), "File not found: the name given\n");
  EXPECT_EQ(dos.shown_text("Bad: D:INTRO~1.FLI"), "Bad: " + folder_.path() + "/intro.fli");
  EXPECT_EQ(dos.shown_text("D:OTHER.FLI"), "D:OTHER.FLI") << "never reached: as it is";
}

// A folder that has not changed for a while is listed once for the run, by the searches and the
// opens of every item alike; the files the program writes there and the files anyone else adds
// or removes show at the next search. (The folder must be older than the steps in which file
// systems keep its times, two seconds, before the run trusts what it listed.)
TEST_F(ShortNameDrive, AStillFolderIsListedOnceAndItsChangesStillShow) {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const host::ShortFolderCache& cache = machine_->machine().dos().short_folders();
  for (int item = 0; item < 5; ++item) {
    EXPECT_EQ(Found("D:OPENIN~1.FLI"), std::vector<std::string>{"OPENIN~1.FLI"});
    EXPECT_EQ(Open("D:OPENIN~1.FLI"), "LONG");
    EXPECT_EQ(Open("D:.\\TUNNEL~1.FLC"), "TUNL\x12\xAF");
  }
  EXPECT_EQ(cache.listings(), 1u);

  const int snapshot = DosCreateNew("D:SNAP0001.GIF");
  ASSERT_GE(snapshot, 0);
  DosClose(snapshot);
  folder_.write("Added By Others.gif", "GIF87a");
  std::remove(folder_.path("intro.fli").c_str());
  EXPECT_EQ(Found("D:*.GIF"), (std::vector<std::string>{"ADDEDB~1.GIF", "SNAP0001.GIF"}));
  EXPECT_EQ(Found("D:*.FLI"), (std::vector<std::string>{"INTRO.FLI", "OPENIN~1.FLI"}))
      << "INTRO.FLI is the upper-case one's; the lower-case one's INTRO~1.FLI is gone";
  EXPECT_EQ(Open("D:INTRO~1.FLI"), "errno 2");
}

}  // namespace
}  // namespace vistrel::platform
