// Short names of a folder's files: what a long name, a blank or a second spelling of the same
// name becomes, and that every folder gives each entry one name of its own, the same every time.
#include "host/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vistrel::host {
namespace {

std::vector<std::string> Shorten(const std::vector<std::string>& names) {
  std::vector<FolderName> entries;
  for (const std::string& n : names) entries.push_back({n, ""});
  return ShortNames(entries);
}

TEST(ShortNames, NamesDosTakesAsTheyStand) {
  struct Case {
    const char* name;
    bool dos;
  } cases[] = {
      {"INTRO.FLI", true},
      {"intro.fli", true},
      {"A", true},
      {"ABCDEFGH.TXT", true},
      {"README", true},
      {"$#&~!.{}_", true},
      {"ABCDEFGHI.FLI", false},
      {"A.FLIC", false},
      {"Opening Titles.fli", false},
      {"a.b.fli", false},
      {".fli", false},
      {"A.", false},
      {"", false},
      {"A+B.GIF", false},
      {"caf\xc3\xa9.gif", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsShortName(c.name), c.dos) << c.name;
}

TEST(ShortNames, LongNamesBecomeSixCharactersANumberAndTheExtension) {
  struct Case {
    const char* name;
    const char* short_name;
  } cases[] = {
      {"Opening Titles.fli", "OPENIN~1.FLI"},  // blank dropped, cut to six
      {"intro.fli", "INTRO.FLI"},              // already a DOS name: only upper-cased
      {"a.b.c.flc", "ABC~1.FLC"},              // points before the last are dropped
      {"clip.flic", "CLIP~1.FLI"},             // the extension cut to three
      {"A+B [1].gif", "A_B_1_~1.GIF"},         // characters DOS refuses become _
      {"   .gif", "_~1.GIF"},                  // nothing left of the name
      {".hidden", "HIDDEN~1"},                 // leading points are not an extension
      {"Very long name without point", "VERYLO~1"},
      {"caf\xc3\xa9.gif", "CAF__~1.GIF"},  // each byte of a non-ASCII letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shorten({c.name}), std::vector<std::string>{c.short_name}) << c.name;
  }
}

TEST(ShortNames, NamesThatWouldMeetAreNumberedInNameOrder) {
  // Listed in no particular order: the result follows the names, not the listing.
  const std::vector<std::string> names = {"Opening Titles 2.fli", "INTRO.FLI", "Opening Titles.fli",
                                          "intro.fli", "OPENIN~1.FLI"};
  const std::vector<std::string> expected = {"OPENIN~2.FLI", "INTRO.FLI", "OPENIN~3.FLI",
                                             "INTRO~1.FLI", "OPENIN~1.FLI"};
  EXPECT_EQ(Shorten(names), expected);
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  std::vector<std::string> expected_reversed(expected.rbegin(), expected.rend());
  EXPECT_EQ(Shorten(reversed), expected_reversed);
}

TEST(ShortNames, NamesOfOtherStemsThatMeetTakeTheNextFreeNumber) {
  // HOLIDAYA, HOLIDAYB and HOLIDAYA again, in name order: all three begin HOLIDA~.
  EXPECT_EQ(Shorten({"HolidayA 2.gif", "Holiday.B.gif", "Holiday A.gif"}),
            (std::vector<std::string>{"HOLIDA~3.GIF", "HOLIDA~2.GIF", "HOLIDA~1.GIF"}));
}

TEST(ShortNames, TheNumberTakesCharactersFromTheNameAsItGrows) {
  std::vector<std::string> names;
  for (int i = 0; i < 120; ++i) names.push_back("Long name " + std::to_string(1000 + i) + ".gif");
  const std::vector<std::string> shorts = Shorten(names);
  EXPECT_EQ(shorts[0], "LONGNA~1.GIF");
  EXPECT_EQ(shorts[9], "LONGN~10.GIF");
  EXPECT_EQ(shorts[99], "LONG~100.GIF");
  std::set<std::string> distinct;
  for (const std::string& s : shorts) {
    EXPECT_TRUE(IsShortName(s)) << s;
    distinct.insert(s);
  }
  EXPECT_EQ(distinct.size(), names.size());
}

TEST(ShortNames, AKindExtensionReplacesTheNamesOwn) {
  const std::vector<FolderName> entries = {
      {"tunnel", ".FLC"}, {"tunnel.flc", ""}, {"picture.bin", ".GIF"}, {"TUNNEL", ""}};
  const std::vector<std::string> expected = {"TUNNEL~1.FLC", "TUNNEL.FLC", "PICTUR~1.GIF",
                                             "TUNNEL"};
  EXPECT_EQ(ShortNames(entries), expected);
}

}  // namespace
}  // namespace vistrel::host
