// Scripts run by the built program: the items they play, in order, read back from the pictures
// shown. Each item is a two-frame movie, so every play of it shows one change A0 -> A1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

using tools::FliPicture;

// Three movies A, B, C with two pictures each.
class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int item = 0; item < 3; item++) {
      std::vector<FliPicture> movie = {Picture(uint8_t(20 * item), 30, 40, 2 * item),
                                       Picture(uint8_t(20 * item), 30, 40, 2 * item + 1)};
      pictures_.insert(pictures_.end(), movie.begin(), movie.end());
      // The last picture is held for one more frame, so that it is on the screen at a retrace
      // even when the run ends with this item.
      WriteMovie(dir_, std::string(1, char('A' + item)) + ".FLI", {movie[0], movie[1], movie[1]},
                 2);
    }
  }

  // Runs the script `main.txt` (in the scratch folder, the working directory of the run) and
  // names the items played, in order.
  std::string Items(const std::string& keys = "") {
    run_ = RunRecorded(dir_, {"main.txt"}, keys);
    std::string items;
    const std::string shown = ShownSequence(run_.shown, pictures_);
    for (size_t i = 0; i + 1 < shown.size(); i++) {
      if (shown[i] != '.' && shown[i + 1] == shown[i] + 1 && (shown[i] - '0') % 2 == 0) {
        items.push_back(char('A' + (shown[i] - '0') / 2));
      }
    }
    return items;
  }

  TempDir dir_;
  std::vector<FliPicture> pictures_;
  MovieRun run_;
};

TEST_F(ScriptRun, LinesLoopsLinksAndComments) {
  struct Case {
    const char* name;
    const char* main;
    const char* next;  // next.txt
    const char* items;
  };
  const Case cases[] = {
      {"three lines", "A.FLI\nB.FLI\nC.FLI\n", "", "ABC"},
      {"LOOP 2 plays the lines before it twice", "A.FLI\nB.FLI\nC.FLI\nLOOP 2\n", "", "ABCABC"},
      {"LOOP 3 in the middle", "A.FLI\nLOOP 3\nB.FLI\n", "", "AAAB"},
      {"a second LOOP is passed over", "A.FLI\nLOOP 2\nB.FLI\nLOOP 5\nC.FLI\n", "", "AABC"},
      {"lower case", "a.fli\nloop 2\n", "", "AA"},
      {"comments, blank lines, CR LF", "# show\r\n\r\n   \r\n\tA.FLI # first\r\nB.FLI\r\n", "",
       "AB"},
      {"LINK without extension", "A.FLI\nLINK next\nC.FLI\n", "B.FLI\n", "AB"},
      {"LINK with .txt", "A.FLI\nlink next.txt\n", "B.FLI\nC.FLI\n", "ABC"},
      {"a linked file loops on its own", "A.FLI\nLOOP 2\nLINK NEXT\n", "B.FLI\nLOOP 2\n", "AABB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("main.txt", c.main);
    dir_.write("next.txt", c.next);
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(run_.result.status, 0) << run_.result.out;
  }
}

// An endless LOOP line is what the script's author asked for: unlike a movie's own endless
// passes, a run that can receive no key does not end it after the first pass (here the stop
// time does), and nothing is said about keys.
TEST_F(ScriptRun, AScriptsEndlessLoopStaysEndlessWhenNoKeyCanCome) {
  for (const char* loop : {"LOOP\n", "LOOP 0\n"}) {
    SCOPED_TRACE(loop);
    dir_.write("main.txt", std::string("A.FLI L1\nB.FLI L1\n") + loop);
    run_ = RunRecorded(dir_, {"--stop-after=3", "main.txt"});
    ASSERT_EQ(run_.result.status, 0) << run_.result.out << run_.result.err;
    EXPECT_EQ(run_.result.err, "");
    std::string shown = ShownSequence(run_.shown, pictures_);
    std::erase(shown, '.');  // the black screen between items
    EXPECT_NE(shown.find("0123012301230123"), std::string::npos) << shown;
    ASSERT_FALSE(run_.shown.empty());
    // Ended by the stop time, within a step of it.
    EXPECT_GT(run_.shown.back().ms, 2500.0);
    EXPECT_LT(run_.shown.back().ms, 3020.0);
  }
}

TEST_F(ScriptRun, CommentEndsTheParameters) {
  dir_.write("main.txt", "A.FLI H2 # intro S9\n");
  EXPECT_EQ(Items(), "A");
  std::vector<double> a0 = ShowTimes(run_.shown, pictures_[0]);
  std::vector<double> a1 = ShowTimes(run_.shown, pictures_[1]);
  ASSERT_EQ(a0.size(), 1u);
  ASSERT_EQ(a1.size(), 1u);
  // H2 held the first frame (frames.log dates it by the last retrace of the hold's first step).
  EXPECT_GE(a1[0] - a0[0], 1900.0 - 30.0);
  EXPECT_LE(a1[0] - a0[0], 2000.0 + 30.0);
}

// The back command steps back in the script: to the item before the one on screen.
TEST_F(ScriptRun, BackCommand) {
  struct Case {
    const char* name;
    const char* main;
    const char* keys;
    const char* items;
  };
  const Case cases[] = {
      // Each item holds its first frame for a second: Backspace while C is held.
      {"during an item", "A.FLI H1\nB.FLI H1\nC.FLI H1\n", "2.5:Backspace", "ABCBC"},
      // B's pause is paid at the start of C, B still on screen: back to A.
      {"during the owed pause", "A.FLI P2\nB.FLI P2\nC.FLI P2\n", "3:Backspace", "ABABC"},
      // A comment line between B and C counts as a line and is passed over.
      {"over a comment line", "A.FLI H1\nB.FLI H1\n# C comes\nC.FLI H1\n", "2.5:Backspace", "ABCC"},
      {"during the first item", "A.FLI H1\nB.FLI\n", "0.5:Backspace", "AAB"},
      {"over empty lines", "A.FLI H1\n\n\nB.FLI H1\n\n\nC.FLI H1\n", "2.5:Left", "ABCBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("main.txt", c.main);
    std::string items = Items(c.keys);
    EXPECT_EQ(run_.result.status, 0) << run_.result.out;
    // An item cut short by the back command during its first-frame hold shows only its first
    // picture; name it by that.
    std::string shown = ShownSequence(run_.shown, pictures_);
    std::string firsts;
    for (char ch : shown) {
      if (ch != '.' && (ch - '0') % 2 == 0) firsts.push_back(char('A' + (ch - '0') / 2));
    }
    EXPECT_EQ(firsts, c.items) << "shown " << shown << ", played through " << items;
  }
}

TEST_F(ScriptRun, EscBetweenLinesEndsTheScript) {
  // The quit key is waiting before the first line is read: nothing is played.
  dir_.write("main.txt", "A.FLI\nB.FLI\n");
  EXPECT_EQ(Items("0:Esc"), "");
  EXPECT_EQ(run_.result.status, 0) << run_.result.out;
}

TEST_F(ScriptRun, ErrorsNameTheScriptAndTheLinesRead) {
  struct Case {
    const char* name;
    const char* main;
    int status;
    const char* out;
  };
  const Case cases[] = {
      {"LINK to another type", "A.FLI\nLINK NEXT.GIF\n", 10,
       "main.txt at line 2 - Link command must specify a .TXT file.\n"},
      {"LINK to a missing script", "LINK MISSING\n", 5,
       "main.txt at line 1 - File not found: MISSING.TXT\n"},
      {"LOOP glued to a name", "LOOPY.FLI\n", 8,
       "main.txt at line 1 - Invalid parameter value.  A number is out of range or missing.\n"},
      {"LOOP count too large", "A.FLI\nLOOP 32768\n", 9,
       "main.txt at line 2 - Invalid loop/repeat value.  Use a positive number less than "
       "32768.\n"},
      {"negative LOOP count", "LOOP -1\n", 9,
       "main.txt at line 1 - Invalid loop/repeat value.  Use a positive number less than "
       "32768.\n"},
      // On the second pass the line count goes on past the file's three lines.
      {"error on the second pass", "A.FLI\nLOOP 2\nLINK X.GIF\n", 10,
       "main.txt at line 5 - Link command must specify a .TXT file.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("main.txt", c.main);
    ProgramResult run = RunVistrel({"--headless", "--virtual-clock", "main.txt"}, dir_.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
  }
}

}  // namespace
}  // namespace vistrel::test
