// Start-up of the display, mode changes (which call the BIOS and which only clear), and the
// restoring of the user's screen.
#include <cstring>
#include <vector>

#include "display/display_fixture.h"

namespace vistrel::test {
namespace {

using VideoModeTest = DisplayTest;

// Counts only calls that set a mode, AH 00h or AX 4F02h. Queries such as 4F00h and 4F01h change
// nothing on screen and are left out.
int ModeSets(const FakeVga& vga) {
  int n = 0;
  for (const BiosCall& c : vga.bios_calls) n += (c.ax >> 8) == 0x00 || c.ax == 0x4F02;
  return n;
}

TEST_F(VideoModeTest, DefaultPaletteIsTheThreeThreeTwoCube) {
  InitDisplay();
  // An index splits into three bits of red, three of green and two of blue, each scaled to 63. 25h
  // is 001 001 01: 1 * 63 / 7 = 9 for red and green, 1 * 63 / 3 = 21 for blue.
  struct Entry {
    int index, r, g, b;
  } entries[] = {{0x00, 0, 0, 0},  {0xFF, 63, 63, 63}, {0xE0, 63, 0, 0},
                 {0x1C, 0, 63, 0}, {0x03, 0, 0, 63},   {0x25, 9, 9, 21}};
  for (const Entry& e : entries) {
    EXPECT_EQ(default_palette[3 * e.index], e.r) << e.index;
    EXPECT_EQ(default_palette[3 * e.index + 1], e.g) << e.index;
    EXPECT_EQ(default_palette[3 * e.index + 2], e.b) << e.index;
  }
  for (uint8_t v : black_palette) ASSERT_EQ(v, 0);
  EXPECT_EQ(current_mode, -1);
  EXPECT_EQ(ModeSets(*vga), 0) << "start-up changes nothing visible";
}

TEST_F(VideoModeTest, MonochromePrimaryIsSavedUsedAsColourAndRestored) {
  // Bits 4 and 5 hold the initial video type, 30h for mono and 20h for 80x25 colour; 3Dh must turn
  // into 2Dh and come back.
  vga->equipment() = 0x30 | 0x0D;  // mono, plus unrelated bits that must survive
  vga->bios_mode = 7;
  InitDisplay();
  EXPECT_EQ(saved_equipment, 0x30);
  EXPECT_EQ(saved_mode, 7);
  EXPECT_EQ(vga->equipment(), 0x20 | 0x0D) << "80x25 colour while the program runs";

  SetVideoMode(0x13);
  vga->bios_calls.clear();
  RestoreDisplay();
  ASSERT_EQ(vga->bios_calls.size(), 2u);
  EXPECT_EQ(vga->bios_calls[0].ax, 0x0003) << "text mode on the VGA first";
  EXPECT_EQ(vga->bios_calls[1].ax, 0x0007) << "then the user's own mode and display";
  EXPECT_EQ(vga->equipment(), 0x30 | 0x0D);
}

TEST_F(VideoModeTest, RestoreDoesNothingBeforeAnyModeSetOrWhenTheLastItemKeepsItsPicture) {
  InitDisplay();
  const uint8_t equipment = vga->equipment();
  RestoreDisplay();
  EXPECT_EQ(ModeSets(*vga), 0);
  EXPECT_EQ(vga->equipment(), equipment);

  SetVideoMode(0x13);
  PlayParams.keep = 1;
  // Cleared so that the check below covers RestoreDisplay alone; it allows no BIOS call at all,
  // not even a query.
  vga->bios_calls.clear();
  RestoreDisplay();
  EXPECT_TRUE(vga->bios_calls.empty()) << "the picture stays for the next program";
}

TEST_F(VideoModeTest, SameModeAgainClearsWithoutCallingTheBios) {
  StartDisplay();
  SetVideoMode(0x4101);
  EXPECT_EQ(ModeSets(*vga), 1);
  EXPECT_EQ(driver_xres, 640);
  EXPECT_EQ(driver_yres, 480);
  EXPECT_EQ(current_mode, 0x4101);
  EXPECT_EQ(0, std::memcmp(vga->dac, default_palette, 768));

  // With no BIOS call to zero the memory, this pattern shows whether SetVideoMode clears the
  // screen itself.
  vga->fill_vram(0x5A);
  vga->bios_calls.clear();
  next_frame_time = 1234;
  SetVideoMode(0x4101);
  EXPECT_EQ(ModeSets(*vga), 0);
  const uint8_t* v = vga->vram();
  for (uint32_t i = 0; i < 640u * 480u; ++i) ASSERT_EQ(v[i], 0) << i;
  EXPECT_EQ(0, std::memcmp(vga->dac, default_palette, 768));
  EXPECT_EQ(last_page, -1);
  EXPECT_EQ(next_frame_time, 0u);
}

TEST_F(VideoModeTest, EveryModeChangeCallsTheBiosIncludingBackFromTheFourPlaneLayout) {
  StartDisplay();
  // The marker is -2 because -1 is a real value of current_mode, the one it has before a mode is
  // set.
  struct Step {
    int16_t before;  // -2: whatever the previous step left
    uint16_t mode;
    uint16_t ax, bx;
  } steps[] = {{-2, 0x13, 0x0013, 0},
               {-2, 0x4103, 0x4F02, 0x0103},
               {-2, 0x13, 0x0013, 0},
               {int16_t(PLANAR_MODE), 0x13, 0x0013, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    if (s.before != -2) current_mode = s.before;
    vga->bios_calls.clear();
    SetVideoMode(s.mode);
    ASSERT_EQ(ModeSets(*vga), 1);
    const BiosCall& set = vga->bios_calls[0];
    EXPECT_EQ(set.ax, s.ax);
    if (s.ax == 0x4F02) {
      EXPECT_EQ(set.bx, s.bx);
    }
    EXPECT_EQ(current_mode, int16_t(s.mode));
  }
}

TEST_F(VideoModeTest, AFrameWithItsOwnPaletteOrAPendingFadeKeepsTheDefaultPaletteOut) {
  StartDisplay();
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    ResetVideoMode();
    own_palette = which == 0;
    fade_in_pending = which == 1;
    // Black must be in the DAC beforehand, or a default palette written by SetVideoMode could not
    // be told apart.
    SetPalette(black_palette, 0);
    SetVideoMode(0x13);
    EXPECT_EQ(0, std::memcmp(vga->dac, black_palette, 768));
  }
}

TEST_F(VideoModeTest, ModeThirteenHasItsFixedWindowLayout) {
  StartDisplay();
  SetVideoMode(0x13);
  EXPECT_EQ(driver_xres, 320);
  EXPECT_EQ(driver_yres, 200);
  EXPECT_EQ(read_win, 0);
  EXPECT_EQ(write_win, 0);
  EXPECT_EQ(read_seg, 0xA000);
  EXPECT_EQ(write_seg, 0xA000);
  // The 64000 bytes of the screen fit in one 64 KiB page, so shift 16 and mask FFFFh give page 0
  // for every pixel and no window function is needed.
  EXPECT_EQ(pagesize, 65536u);
  EXPECT_EQ(pageshift, 16);
  EXPECT_EQ(pagemask, 0xFFFF);
  EXPECT_EQ(pagewidth, 320);
  EXPECT_EQ(WinFunc, 0u);
  EXPECT_TRUE(vga->window_calls.empty());
}

TEST_F(VideoModeTest, UnknownModeNumberKeepsTheScreenSize) {
  StartDisplay();
  SetVideoMode(0x4101);
  SetVideoMode(0x4177);  // not in the table
  EXPECT_EQ(driver_xres, 640);
  EXPECT_EQ(driver_yres, 480);
}

}  // namespace
}  // namespace vistrel::test
