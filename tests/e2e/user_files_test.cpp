// Files as a user has them: paths with blanks, folders, files without an extension. The host
// brings each into DOS under a short name; the program plays them by DOS rules, and what it
// says about them names them as the user did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

// Movies A, B and C (two pictures each, told apart by colour) in "My Shows" under long names;
// C has no extension at all. Scripts beside them, which a folder does not play.
class UserFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* names[] = {"My Shows/Opening Titles.fli", "My Shows/b movie.FLI", "My Shows/c"};
    for (int item = 0; item < 3; item++) {
      std::vector<tools::FliPicture> movie = {Picture(uint8_t(20 * item), 30, 40, 2 * item),
                                              Picture(uint8_t(20 * item), 30, 40, 2 * item + 1)};
      pictures_.push_back(movie[0]);
      pictures_.push_back(movie[1]);
      WriteMovie(dir_, names[item], {movie[0], movie[1], movie[1]}, 2);
    }
    dir_.write("My Shows/show list.txt", "OPENIN~1.FLI L1\nC~1.FLI L1\n");
    dir_.write("My Shows/wild card.txt", "*.fli l1\n");
  }

  // The movies played, by letter.
  std::string Played(const std::vector<std::string>& args) {
    run_ = RunRecorded(dir_, args);
    std::string played;
    for (char shown : ShownSequence(run_.shown, pictures_)) {
      if (shown != '.' && (shown - '0') % 2 == 0) played.push_back(char('A' + (shown - '0') / 2));
    }
    return played;
  }

  TempDir dir_;
  std::vector<tools::FliPicture> pictures_;
  MovieRun run_;
};

TEST_F(UserFiles, EachPathPlaysWhatItNames) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* played;
  } cases[] = {
      {"a path with blanks", {"My Shows/Opening Titles.fli", "L1"}, "A"},
      {"as the launcher gives it", {dir_.path("My Shows/Opening Titles.fli"), "L1"}, "A"},
      {"any case in the extension", {"My Shows/b movie.FLI", "L1"}, "B"},
      {"a movie without an extension", {"My Shows/c", "L1"}, "C"},
      // Each in name order with the parameters, as a wildcard plays: the script is left out.
      {"a folder", {"My Shows", "L1"}, "BCA"},
      {"a folder named with its separator", {"My Shows/", "L2"}, "BBCCAA"},
      // A script's lines split on blanks and name DOS names: the short names of its folder.
      {"a script with blanks in its name", {"My Shows/show list.txt"}, "AC"},
      // A wildcard beside the script matches the short names, without regard to case; the
      // movie without an extension is C~1.FLI there.
      {"a wildcard over short names", {"My Shows/wild card.txt"}, "BCA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Played(c.args), c.played);
    EXPECT_EQ(run_.result.status, 0) << run_.result.out << run_.result.err;
    EXPECT_EQ(run_.result.out, "");
  }
}

TEST_F(UserFiles, AFileWithoutAnExtensionInTheCurrentFolder) {
  std::filesystem::copy_file(dir_.path("My Shows/c"), dir_.path("cmovie"));
  EXPECT_EQ(Played({"cmovie", "L1"}), "C");
  EXPECT_EQ(run_.result.status, 0);
  // Contents of no kind keep the program's own error, as before.
  dir_.write("notes", "not a movie\n");
  EXPECT_EQ(Played({"notes"}), "");
  EXPECT_EQ(run_.result.status, 5);
  EXPECT_EQ(run_.result.out, "File not found: notes.*\n");
}

// What the program says about a file names it as the user gave it, not by its short name.
TEST_F(UserFiles, MessagesNameTheFileAsTheUserGaveIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {"a damaged movie",
       {"Bad Files/cut short.fli"},
       20,
       "Unexpected End of File: Bad Files/cut short.fli\n"},
      {"contents of no kind",
       {"Bad Files/plain text"},
       5,
       "File not found: Bad Files/plain text.*\n"},
      {"a damaged item of a folder",
       {"Bad Files", "L1"},
       20,
       "Bad Files at line 1 - Unexpected End of File: Bad Files/cut short.fli\n"},
  };
  dir_.write("Bad Files/cut short.fli", std::string("\x10\x00", 2));
  dir_.write("Bad Files/plain text", "hello\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played(c.args);
    EXPECT_EQ(run_.result.status, c.status);
    EXPECT_EQ(run_.result.out, c.out);
  }
}

// The desktop's own commands take the same paths.
TEST_F(UserFiles, InfoAndThumbnailTakeTheSamePaths) {
  const ProgramResult info = RunVistrel({"--info", "My Shows/c"}, dir_.path());
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("My Shows/c"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("FLI"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("C~1"), std::string::npos) << info.out;
  // A folder: each movie under its own name, in the order the folder plays them.
  const ProgramResult folder = RunVistrel({"--info", "My Shows"}, dir_.path());
  EXPECT_EQ(folder.status, 0) << folder.err;
  const size_t b = folder.out.find("My Shows/b movie.FLI\n"), c = folder.out.find("My Shows/c\n"),
               a = folder.out.find("My Shows/Opening Titles.fli\n");
  EXPECT_TRUE(b != std::string::npos && c != std::string::npos && a != std::string::npos && b < c &&
              c < a)
      << folder.out;
  EXPECT_EQ(folder.out.find("show list"), std::string::npos) << folder.out;
  for (const char* file : {"My Shows/Opening Titles.fli", "My Shows/c"}) {
    SCOPED_TRACE(file);
    std::filesystem::remove(dir_.path("thumb.png"));
    const ProgramResult thumbnail = RunVistrel({"--thumbnail=64", file, "thumb.png"}, dir_.path());
    EXPECT_EQ(thumbnail.status, 0) << thumbnail.err;
    EXPECT_TRUE(std::filesystem::exists(dir_.path("thumb.png")));
  }
}

}  // namespace
}  // namespace vistrel::test
