// The directory search: DOS wildcard rules, ordinary files only, names sorted without regard
// to case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_state.h"
#include "support/dos_calls.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

// Each case is one pattern and one name, matched as plain strings without a machine or a folder.
class Wildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, MatchesByDosRules) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// A question mark may stand for nothing only where the name has run out: A?.FLI takes a.fli, but
// in ?B.FLI the question mark uses up the b of b.fli and the B is left without a partner.
INSTANTIATE_TEST_SUITE_P(
    Rules, Wildcard,
    ::testing::Values(
        WildcardCase{"*.GIF", "pic1.gif", true}, WildcardCase{"*.GIF", "PIC1.GIFF", false},
        WildcardCase{"*.GIF", "pic1.pcx", false}, WildcardCase{"*.GIF", "gif", false},
        WildcardCase{"*.*", "readme", true}, WildcardCase{"*.*", "a.b", true},
        WildcardCase{"*", "intro", true},
        WildcardCase{"*", "intro.fli", false},  // no point: names without an extension
        WildcardCase{"INTRO", "intro", true}, WildcardCase{"INTRO", "intro.fli", false},
        WildcardCase{"INTRO.*", "Intro.FLC", true}, WildcardCase{"INTRO.*", "intro", true},
        WildcardCase{"A?.FLI", "ab.fli", true}, WildcardCase{"A?.FLI", "a.fli", true},
        WildcardCase{"A?.FLI", "abc.fli", false}, WildcardCase{"?B.FLI", "b.fli", false},
        WildcardCase{"*.FL?", "x.flc", true}, WildcardCase{"*.FL?", "x.fl", true},
        WildcardCase{"*.FL?", "x.flcc", false},
        WildcardCase{"A*Z.TXT", "abc.txt", true},  // what follows a star is not looked at
        WildcardCase{"D*.GIF", "demo.gif", true}, WildcardCase{"D*.GIF", "xdemo.gif", false},
        WildcardCase{"NEXT.", "next", true}, WildcardCase{"NEXT.", "next.txt", false},
        WildcardCase{"longer_name.gif", "LONGER_NAME.GIF", true}));

// Patterns without a folder search the current one, so each test writes its files and enters dir_
// before it searches.
class Search : public ::testing::Test {
 protected:
  std::vector<std::string> All(const char* pattern) { return test::FoundNames(pattern); }
  test::TestMachine machine_;
  test::TempDir dir_;
};

// Plain byte order would give A2.gif, C.GIF, a.GIF, b.gif. With case ignored, a.GIF comes before
// A2.gif because the point (0x2E) sorts below the digit 2 (0x32).
TEST_F(Search, ReturnsOrdinaryFilesSortedWithoutRegardToCase) {
  for (const char* name : {"b.gif", "C.GIF", "a.GIF", "A2.gif", "notes.txt", ".hidden.gif"})
    dir_.write(name, "x");
  // The folder's name fits the pattern, so only its being a folder can keep it out of the result.
  mkdir(dir_.path("dir.gif").c_str(), 0755);
  dir_.enter();
  EXPECT_EQ(All("*.GIF"), (std::vector<std::string>{"a.GIF", "A2.gif", "b.gif", "C.GIF"}));
}

// Names that differ only in case are several files on the host but one on DOS: a name without
// wildcards finds one of them, the one spelt exactly so when there is one.
TEST_F(Search, NameWithoutWildcardsFindsOneFile) {
  // These are five separate files only where the host's file system tells case apart.
  for (const char* name : {"t1.tga", "T1.TGA", "T1.tga", "t2.TGA", "T2.tga"}) dir_.write(name, "x");
  dir_.enter();
  struct Case {
    const char* pattern;
    std::vector<std::string> found;
  };
  // No file is spelt t2.tga, so the first in byte order is found: T2.tga, as T (0x54) sorts below
  // t (0x74). The same order settles ties among the wildcard results.
  for (const Case& c : {Case{"T1.TGA", {"T1.TGA"}}, Case{"t1.tga", {"t1.tga"}},
                        Case{"T1.tga", {"T1.tga"}}, Case{"t2.tga", {"T2.tga"}},
                        Case{"T?.TGA", {"T1.TGA", "T1.tga", "t1.tga", "T2.tga", "t2.TGA"}},
                        Case{"T1.*", {"T1.TGA", "T1.tga", "t1.tga"}}})
    EXPECT_EQ(All(c.pattern), c.found) << c.pattern;
}

TEST_F(Search, ReportsSizeAndSearchesInADirectoryFoundWithoutRegardToCase) {
  dir_.write("Demo/Pic.gif", "12345");
  dir_.enter();
  ffblk block;
  ASSERT_EQ(findfirst("DEMO\\*.GIF", &block, 0), 0);
  // The name comes back as the host spells it and without the folder.
  EXPECT_STREQ(block.ff_name, "Pic.gif");
  EXPECT_EQ(block.ff_fsize, 5u);
  // Cleared first, so that the 18 (no more files) can only come from the findnext below.
  errno = 0;
  EXPECT_EQ(findnext(&block), -1);
  EXPECT_EQ(errno, 18);
}

TEST_F(Search, NothingFoundSetsFileNotFound) {
  dir_.write("a.fli", "x");
  dir_.enter();
  ffblk block;
  errno = 0;
  EXPECT_EQ(findfirst("*.FLC", &block, 0), -1);
  EXPECT_EQ(errno, 2);
  errno = 0;
  // Here the folder itself is missing, which gives 3 (path not found); above, the folder was there
  // and only the file was not, which gives 2.
  EXPECT_EQ(findfirst("MISSING\\*.FLI", &block, 0), -1);
  EXPECT_EQ(errno, 3);
}

// The place in a search belongs to its ffblk, so advancing one block must neither move the other
// nor change the name it holds.
TEST_F(Search, TwoSearchesAtOnceKeepTheirOwnPlace) {
  for (const char* name : {"1.gif", "2.gif", "a.txt", "b.txt"}) dir_.write(name, "x");
  dir_.enter();
  ffblk gifs, texts;
  ASSERT_EQ(findfirst("*.GIF", &gifs, 0), 0);
  ASSERT_EQ(findfirst("*.TXT", &texts, 0), 0);
  ASSERT_EQ(findnext(&gifs), 0);
  EXPECT_STREQ(gifs.ff_name, "2.gif");
  EXPECT_STREQ(texts.ff_name, "a.txt");
  ASSERT_EQ(findnext(&texts), 0);
  EXPECT_STREQ(texts.ff_name, "b.txt");
}

}  // namespace
}  // namespace vistrel::platform
