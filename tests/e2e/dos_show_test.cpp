// Shows written for DOS: drive letters given folders with --drive, and scripts started from
// another folder finding their items and links beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

// Movies A, B and C (two pictures each) and their twins in the current folder, told apart by
// colour; the run names each movie played by its letter, lower case for a twin.
class DosShow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int item = 0; item < 3; item++) {
      for (int twin = 0; twin < 2; twin++) {
        const uint8_t shade = uint8_t(20 * item + 5 * twin);
        std::vector<tools::FliPicture> movie = {Picture(shade, 30, 40, 2 * item),
                                                Picture(shade, 30, 40, 2 * item + 1)};
        names_.push_back(char((twin ? 'a' : 'A') + item));
        pictures_.push_back(movie[0]);
        pictures_.push_back(movie[1]);
        const std::string name = std::string(1, char('A' + item)) + ".FLI";
        WriteMovie(dir_, (twin ? "" : "shows/") + name, {movie[0], movie[1], movie[1]}, 2);
      }
    }
  }

  std::string Played(const std::vector<std::string>& args) {
    run_ = RunRecorded(dir_, args);
    std::string played;
    for (char shown : ShownSequence(run_.shown, pictures_)) {
      if (shown != '.' && (shown - '0') % 2 == 0) played.push_back(names_[(shown - '0') / 2]);
    }
    return played;
  }

  TempDir dir_;
  std::vector<tools::FliPicture> pictures_;
  std::string names_;  // the movie of each pair of pictures
  MovieRun run_;
};

TEST_F(DosShow, AScriptFindsItsItemsAndLinksBesideIt) {
  struct Case {
    const char* name;
    const char* show;  // shows/SHOW.TXT
    const char* played;
  };
  const Case cases[] = {
      // A, B and C are only beside the script except a twin A in the current folder, which
      // wins: a name DOS would find is found as before.
      {"items beside the script", "B.FLI\nC.FLI\n", "BC"},
      {"the current folder first", "A.FLI\nB.FLI\n", "aB"},
      {"a name without an extension", "B\n", "B"},
      {"a wildcard", "?.FLI L1\n", "a"},
      {"a LINK beside the script", "B.FLI\nLINK NEXT\n", "BC"},
  };
  dir_.write("shows/NEXT.TXT", "C.FLI\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the twin of A is in the current folder.
    std::filesystem::remove(dir_.path("B.FLI"));
    std::filesystem::remove(dir_.path("C.FLI"));
    dir_.write("shows/SHOW.TXT", c.show);
    EXPECT_EQ(Played({"shows/SHOW.TXT"}), c.played);
    EXPECT_EQ(run_.result.status, 0) << run_.result.out;
  }
}

TEST_F(DosShow, ANameFoundNowhereIsReportedAsWritten) {
  dir_.write("shows/SHOW.TXT", "B.FLI\nMISSING.FLI\n");
  Played({"shows/SHOW.TXT"});
  EXPECT_EQ(run_.result.status, 5);
  EXPECT_EQ(run_.result.out, "shows/SHOW.TXT at line 2 - File not found: MISSING.FLI\n");
  EXPECT_EQ(run_.result.err, "");
}

TEST_F(DosShow, DriveLettersReachTheirFolders) {
  dir_.write("shows/SHOW.TXT", "C:\\SHOWS\\B.FLI\nc:/shows/c.fli\nLINK C:\\SHOWS\\NEXT\n");
  dir_.write("shows/NEXT.TXT", "C:\\SHOWS\\A.FLI\n");
  EXPECT_EQ(Played({"--drive=C:.", "C:\\SHOWS\\SHOW.TXT"}), "BCA");
  EXPECT_EQ(run_.result.status, 0) << run_.result.out;
}

TEST_F(DosShow, ADriveWithoutAFolderIsNotFoundAndTheHostNamesTheOption) {
  EXPECT_EQ(Played({"D:\\SHOWS\\B.FLI"}), "");
  EXPECT_EQ(run_.result.status, 5);
  EXPECT_EQ(run_.result.out, "File not found: D:\\SHOWS\\B.FLI\n");
  EXPECT_EQ(run_.result.err, "vistrel: drive D: has no folder; give it one with --drive=D:DIR\n");
}

}  // namespace
}  // namespace vistrel::test
