// Snapshots of every mode's screen read back through the program's own readers: the same
// pixels, margins included, and the same 256 colours as the DAC.
#include <gtest/gtest.h>

#include <string>

#include "image/snapshot_screen.h"

namespace vistrel::test {
namespace {

// Pairs a writer with the reader of the same format, so a file made through `snap` goes straight
// back in through `reader`.
struct Format {
  const char* extension;
  int (*snap)(const char*, uint8_t*, uint32_t);
  ImageReader reader;
};
const Format kFormats[] = {
    {".TGA", SnapTGA, ReadTGA},
    {".GIF", SnapGIF, ReadGIF},
    {".PCX", SnapPCX, ReadPCX},
};

struct ScreenSize {
  uint16_t width, height;
  uint32_t granularity_kib;
};

// Some sizes appear with two granularities, so the granularity has to be in the name to keep it
// unique: 800x600_64k and 800x600_4k.
std::string Name(const ::testing::TestParamInfo<ScreenSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
         std::to_string(info.param.granularity_kib) + "k";
}

host::Options WithGranularity(uint32_t kib) {
  host::Options o = MachineOptions();
  o.granularity_kib = kib;
  return o;
}

class SnapshotRoundTrip : public ProgramTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  // The granularity belongs to the machine, so it must be passed in before the machine is made;
  // gtest already offers GetParam() in the constructor.
  SnapshotRoundTrip() : ProgramTest(WithGranularity(GetParam().granularity_kib)) {}
};

TEST_P(SnapshotRoundTrip, ReadsBackAsOnScreen) {
  const ScreenSize s = GetParam();
  const uint16_t mode = ModeFor(s.width, s.height);
  // 13h passes here for whatever size was asked, so the checks of driver_xres and driver_yres
  // after SetVideoMode are what catch a mode of the wrong size.
  ASSERT_TRUE(mode == 0x13 || (mode & VESA_MODE_FLAG)) << "no mode of that size";
  SetVideoMode(mode);
  ASSERT_EQ(driver_xres, s.width);
  ASSERT_EQ(driver_yres, s.height);
  const std::vector<uint8_t> pixels = MixedScreen(s.width, s.height, s.width + s.height);
  const std::vector<uint8_t> palette = SixBitPalette(s.width);
  PutScreen(pixels, palette);
  // Checked before any snapshot, so that a drawing fault is not taken for a fault of a writer or
  // reader.
  ASSERT_EQ(Screen(), pixels) << "the screen holds the test picture";

  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.extension);
    const std::string name = dir.path(std::string("SHOT") + f.extension);
    ASSERT_EQ(f.snap(name.c_str(), work_buffer, SNAP_BUFFER_SIZE), 0);
    // Reading moves the window and uses the work buffer; the screen itself is not touched.
    ReadResult r = ReadPicture(f.reader, name);
    // ReadPicture gives -1 when the reader came back normally; other codes are program exits,
    // after which the picture is not worth comparing.
    ASSERT_EQ(r.code, -1) << "the reader ended the program";
    EXPECT_EQ(r.width, s.width);
    EXPECT_EQ(r.height, s.height);
    EXPECT_TRUE(r.pixels == pixels) << "pixels differ";
    // Compared as 6-bit values: a DAC value of 63 is 252 in the file and has to come back as 63.
    EXPECT_EQ(r.palette, palette);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SnapshotRoundTrip,
                         ::testing::Values(ScreenSize{320, 200, 64}, ScreenSize{640, 400, 64},
                                           ScreenSize{640, 480, 64}, ScreenSize{800, 600, 64},
                                           ScreenSize{1024, 768, 64}, ScreenSize{1280, 1024, 64},
                                           // Rows split by the window end at small granules.
                                           ScreenSize{800, 600, 4}, ScreenSize{1024, 768, 1},
                                           ScreenSize{1280, 1024, 16}),
                         Name);

}  // namespace
}  // namespace vistrel::test
