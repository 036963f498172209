// DOS paths on the host: split and merge with both separators, and names found without regard
// to case in every component.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/dos.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

// Checks how DOS paths are taken apart, put together and found on the host. Tables of cases drive
// fnsplit and fnmerge separately, and a round trip then feeds the parts of one into the other. The
// remaining tests write files in one case, open or create them by names in another, and tell the
// outcome from the bytes read or from errno. Those tests need a machine, and the temporary folder
// must be entered before a relative name is used.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  int flags;
};

class FnSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FnSplit, SplitsIntoDriveDirectoryNameExtension) {
  const SplitCase& c = GetParam();
  char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
  // The flags report which parts the path has, and the buffers take the MAX sizes because fnsplit
  // is given no lengths.
  EXPECT_EQ(fnsplit(c.path, drive, dir, name, ext), c.flags);
  EXPECT_STREQ(drive, c.drive);
  EXPECT_STREQ(dir, c.dir);
  EXPECT_STREQ(name, c.name);
  EXPECT_STREQ(ext, c.ext);
}

// The separators stay with their parts: the colon with the drive, the last slash with the
// directory, the point with the extension. So "NEXT." has the extension "." and sets EXTENSION,
// while the point in "dir.v2" belongs to the directory. A final ".." is a directory, not a name
// with an empty extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, FnSplit,
    ::testing::Values(
        SplitCase{"C:\\DEMO\\*.GIF", "C:", "\\DEMO\\", "*", ".GIF",
                  DRIVE | DIRECTORY | FILENAME | EXTENSION | WILDCARDS},
        SplitCase{"D:\\ANIM\\DEMO.FLC", "D:", "\\ANIM\\", "DEMO", ".FLC",
                  DRIVE | DIRECTORY | FILENAME | EXTENSION},
        SplitCase{"INTRO", "", "", "INTRO", "", FILENAME},
        SplitCase{"a.fli", "", "", "a", ".fli", FILENAME | EXTENSION},
        SplitCase{"movies/sub/x.flc", "", "movies/sub/", "x", ".flc",
                  DIRECTORY | FILENAME | EXTENSION},
        SplitCase{"..\\dir.v2\\SHOW", "", "..\\dir.v2\\", "SHOW", "", DIRECTORY | FILENAME},
        SplitCase{".\\LOOPY.FLI", "", ".\\", "LOOPY", ".FLI", DIRECTORY | FILENAME | EXTENSION},
        SplitCase{"*.FL?", "", "", "*", ".FL?", FILENAME | EXTENSION | WILDCARDS},
        SplitCase{"NEXT.", "", "", "NEXT", ".", FILENAME | EXTENSION},
        SplitCase{"C:..", "C:", "..", "", "", DRIVE | DIRECTORY},
        SplitCase{"", "", "", "", "", 0}));

// A null buffer only drops the text of that part; the flags still report drive, directory and
// extension.
TEST(FnSplit, PartsNotWantedMayBeNull) {
  char name[MAXFILE];
  EXPECT_EQ(fnsplit("C:\\X\\Y.TXT", nullptr, nullptr, name, nullptr),
            DRIVE | DIRECTORY | FILENAME | EXTENSION);
  EXPECT_STREQ(name, "Y");
}

// The name is cut to MAXFILE - 1 characters, which leaves room for the closing zero.
TEST(FnSplit, OverlongPartsAreCutToTheirBuffers) {
  std::string long_name(MAXFILE + 40, 'n');
  char name[MAXFILE];
  fnsplit(long_name.c_str(), nullptr, nullptr, name, nullptr);
  EXPECT_EQ(std::string(name), std::string(MAXFILE - 1, 'n'));
}

// Four parts as given to fnmerge, and the path they should make.
struct MergeCase {
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  const char* path;
};

class FnMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(FnMerge, JoinsTheParts) {
  const MergeCase& c = GetParam();
  char path[MAXPATH];
  fnmerge(path, c.drive, c.dir, c.name, c.ext);
  EXPECT_STREQ(path, c.path);
}

// Missing separators are filled in: "C" gets its colon, "\ANIM" a closing backslash and "FLC" its
// point. Those already there are not doubled, a closing slash stays a slash, and an empty part
// adds nothing, not even a separator.
INSTANTIATE_TEST_SUITE_P(
    Parts, FnMerge,
    ::testing::Values(MergeCase{"C:", "\\DEMO\\", "PIC1", ".GIF", "C:\\DEMO\\PIC1.GIF"},
                      MergeCase{"D:", "\\ANIM\\", "DEMO", ".FLC", "D:\\ANIM\\DEMO.FLC"},
                      MergeCase{"", "", "INTRO", ".*", "INTRO.*"},
                      MergeCase{"", "movies/", "a", ".fli", "movies/a.fli"},
                      MergeCase{"", "\\ANIM", "DEMO", "FLC", "\\ANIM\\DEMO.FLC"},
                      MergeCase{"C", "", "X", "", "C:X"},
                      MergeCase{"", "", "NEXT", ".TXT", "NEXT.TXT"}));

// This works because fnsplit leaves the separators in the parts, so a path with forward slashes
// comes back with forward slashes.
TEST(FnMerge, SplitThenMergeGivesThePathBack) {
  for (const char* path : {"C:\\DEMO\\*.GIF", "D:\\ANIM\\DEMO.FLC", "a/b/c.txt", "NAME"}) {
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT], merged[MAXPATH];
    fnsplit(path, drive, dir, name, ext);
    fnmerge(merged, drive, dir, name, ext);
    EXPECT_STREQ(merged, path);
  }
}

// Both folders and the file are spelt differently from the disk, so matching only the last
// component would not be enough.
TEST(CaseInsensitiveLookup, EveryComponentMatchesWithoutRegardToCase) {
  test::TestMachine m;
  test::TempDir dir;
  dir.write("Movies/Intro/intro.fli", "FLI");
  dir.enter();
  for (const char* name :
       {"MOVIES\\INTRO\\INTRO.FLI", "movies/intro/Intro.Fli", ".\\Movies\\intro\\INTRO.fli"}) {
    int h = DosOpen(name, 0);
    ASSERT_GE(h, 0) << name;
    uint8_t buf[8];
    EXPECT_EQ(DosRead(h, buf, sizeof buf), 3) << name;
    EXPECT_EQ(DosClose(h), 0);
  }
}

TEST(CaseInsensitiveLookup, AnExactNameWinsOverOtherCases) {
  test::TestMachine m;
  test::TempDir dir;
  // The two files differ in length, so the count read tells which one was opened: 5 for a.txt, 6
  // for A.TXT. The host file system must keep names that differ only in case apart.
  dir.write("a.txt", "lower");
  dir.write("A.TXT", "UPPER!");
  dir.enter();
  uint8_t buf[8];
  int h = DosOpen("A.TXT", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosRead(h, buf, sizeof buf), 6);
  DosClose(h);
  h = DosOpen("A.txt", 0);  // neither exact: the same one every time
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosRead(h, buf, sizeof buf), 6);
  DosClose(h);
}

// The error tells how far the lookup got: 2 when the folder exists but the file does not, 3 when a
// folder on the way is missing, 5 when the name is a directory.
TEST(CaseInsensitiveLookup, MissingFileAndMissingDirectoryGiveTheirDosErrors) {
  test::TestMachine m;
  test::TempDir dir;
  dir.write("sub/x.gif", "x");
  dir.enter();
  errno = 0;
  EXPECT_EQ(DosOpen("SUB\\Y.GIF", 0), -1);
  EXPECT_EQ(errno, 2);
  errno = 0;
  EXPECT_EQ(DosOpen("NOWHERE\\X.GIF", 0), -1);
  EXPECT_EQ(errno, 3);
  errno = 0;
  EXPECT_EQ(DosOpen("SUB", 0), -1) << "a directory is not a file";
  EXPECT_EQ(errno, 5);
}

TEST(CreateNew, CreatesOnceThenRefusesWithFileExists) {
  test::TestMachine m;
  test::TempDir dir;
  dir.write("Shots/old.gif", "x");
  dir.enter();
  int h = DosCreateNew("SHOTS\\NEW.GIF");
  ASSERT_GE(h, 0);
  const uint8_t data[] = {'G', 'I', 'F'};
  EXPECT_EQ(DosWrite(h, data, 3), 3);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(dir.read("Shots/NEW.GIF"), std::vector<uint8_t>({'G', 'I', 'F'}))
      << "a new name is created as written, inside the directory found";
  errno = 0;
  // The existence check ignores case as well: the host has only NEW.GIF, yet new.gif is refused
  // with 80, file exists. Otherwise two files would stand for one DOS name.
  EXPECT_EQ(DosCreateNew("shots\\new.gif"), -1);
  EXPECT_EQ(errno, 80);
  errno = 0;
  EXPECT_EQ(DosCreateNew("SHOTS\\OLD.GIF"), -1);
  EXPECT_EQ(errno, 80);
}

}  // namespace
}  // namespace vistrel::platform
