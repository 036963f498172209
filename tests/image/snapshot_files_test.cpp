// What a snapshot does to the folder: it never overwrites, and a full disk leaves no truncated
// file behind but ends the program with the format's code and message.
#include <gtest/gtest.h>

#include <string>

#include "image/snapshot_screen.h"

namespace vistrel::test {
namespace {

struct Format {
  const char* file;
  int (*snap)(const char*, uint8_t*, uint32_t);
  int code;  // the program's code for a short write
};
const Format kFormats[] = {
    {"SHOT.TGA", SnapTGA, ERR_TGA_EOF},
    {"SHOT.GIF", SnapGIF, ERR_GIF_EOF},
    {"SHOT.PCX", SnapPCX, ERR_PCX_EOF},
};

class SnapshotFiles : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetVideoMode(ModeFor(1024, 768));
    PutScreen(MixedScreen(1024, 768, 2), SixBitPalette(2));
  }
};

// An existing file, in whatever case, is left as it is: all three writers write nothing and
// return, the GIF writer as well.
TEST_F(SnapshotFiles, AnExistingNameWritesNothing) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.file);
    std::string lower = f.file;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    dir.write(lower, "keep me");
    EXPECT_EQ(f.snap(dir.path(f.file).c_str(), work_buffer, SNAP_BUFFER_SIZE), -1);
    EXPECT_EQ(dir.read(lower), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(std::filesystem::exists(dir.path(f.file)));
  }
}

TEST_F(SnapshotFiles, AMissingFolderWritesNothing) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.file);
    EXPECT_EQ(
        f.snap(dir.path(std::string("NOWHERE/") + f.file).c_str(), work_buffer, SNAP_BUFFER_SIZE),
        -1);
  }
}

// The disk fills at the first write (the header), or part way through the picture data.
TEST_F(SnapshotFiles, AFullDiskRemovesTheUnfinishedFile) {
  for (const Format& f : kFormats) {
    for (uint32_t nth : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(f.file) + " write " + std::to_string(nth));
      machine.machine().faults().arm_from(platform::FaultKind::Write, nth);
      const std::string name = dir.path(f.file);
      int code = -1;
      try {
        f.snap(name.c_str(), work_buffer, SNAP_BUFFER_SIZE);
      } catch (const ProgramExit& e) {
        code = e.code;
      }
      machine.machine().faults().arm_from(platform::FaultKind::Write, 0);
      EXPECT_EQ(code, f.code);
      EXPECT_FALSE(std::filesystem::exists(name));
      EXPECT_NE(machine.console_output().find("Unexpected End of File: " + name + "\n"),
                std::string::npos);
      // Fatal_Error put the text mode back: the next case starts on the screen again.
      SetVideoMode(ModeFor(1024, 768));
      PutScreen(MixedScreen(1024, 768, 2), SixBitPalette(2));
    }
  }
}

}  // namespace
}  // namespace vistrel::test
