// Drive letters: a drive given a folder with --drive reaches the files under it, any case, with
// either separator; a drive without one is not there, as on DOS.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "support/dos_calls.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

class Drives : public ::testing::Test {
 protected:
  Drives() {
    drive_c_.write("Anim/Intro.flc", "C-INTRO");
    drive_c_.write("show.txt", "C-SHOW");
    cwd_.write("anim/intro.flc", "CWD-INTRO");
    cwd_.enter();
    host::Options options;
    options.drives['C'] = drive_c_.path();
    machine_.emplace(options);
  }

  static std::string Open(const char* name) { return test::OpenedText(name); }

  test::TempDir drive_c_;
  test::TempDir cwd_;
  std::optional<test::TestMachine> machine_;
};

TEST_F(Drives, NamesOnAMappedDriveAreUnderItsFolder) {
  struct Case {
    const char* name;
    const char* opens;
  };
  const Case cases[] = {
      {"C:\\ANIM\\INTRO.FLC", "C-INTRO"},   {"c:/anim/intro.flc", "C-INTRO"},
      {"C:ANIM\\INTRO.FLC", "C-INTRO"},  // relative to the drive's current folder, its root
      {"C:\\SHOW.TXT", "C-SHOW"},           {"C:\\ANIM\\..\\SHOW.TXT", "C-SHOW"},
      {"C:\\..\\SHOW.TXT", "errno 3"},  // nothing above a drive's root
      {"C:\\ANIM\\MISSING.FLC", "errno 2"}, {"C:\\NOPE\\INTRO.FLC", "errno 3"},
      {"ANIM\\INTRO.FLC", "CWD-INTRO"},  // no drive: the current folder, as before
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.name), c.opens) << c.name;
  EXPECT_EQ(machine_->machine().dos().unmapped_drive(), '\0');
}

TEST_F(Drives, ADriveWithoutAFolderIsNotThereAndIsRemembered) {
  EXPECT_EQ(Open("D:\\ANIM\\INTRO.FLC"), "errno 3");
  EXPECT_EQ(machine_->machine().dos().unmapped_drive(), 'D');
  ffblk block;
  errno = 0;
  EXPECT_EQ(findfirst("e:*.FLC", &block, 0), -1);
  EXPECT_EQ(errno, 3);
  EXPECT_EQ(machine_->machine().dos().unmapped_drive(), 'E') << "the last one asked for";
}

TEST_F(Drives, SearchesAndNewFilesOnAMappedDrive) {
  ffblk block;
  ASSERT_EQ(findfirst("C:\\ANIM\\*.FLC", &block, 0), 0);
  EXPECT_STREQ(block.ff_name, "Intro.flc");
  EXPECT_EQ(findnext(&block), -1);
  ASSERT_EQ(findfirst("C:*.TXT", &block, 0), 0) << "a drive alone searches its root";
  EXPECT_STREQ(block.ff_name, "show.txt");

  int h = DosCreateNew("C:\\ANIM\\SNAP1.GIF");
  ASSERT_GE(h, 0);
  DosClose(h);
  EXPECT_EQ(drive_c_.read("Anim/SNAP1.GIF").size(), 0u) << "created under the drive's folder";
}

}  // namespace
}  // namespace vistrel::platform
