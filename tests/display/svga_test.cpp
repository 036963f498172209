// The mode table filled from the VESA BIOS, and the choice of a mode for a requested size.
#include <vector>

#include "display/display_fixture.h"

namespace vistrel::test {
namespace {

using SvgaTest = DisplayTest;

// The defaulted comparison lets whole tables be matched in one check, order included.
struct Entry {
  uint16_t number;
  int16_t x, y;
  bool operator==(const Entry&) const = default;
};

// Rebuilds the table from the parallel arrays, where the first mode_count slots are in use. Depth
// is checked here because Entry leaves it out.
std::vector<Entry> Table() {
  std::vector<Entry> t;
  for (int i = 0; i < mode_count; ++i) {
    EXPECT_EQ(mode_bpp[i], 8);
    t.push_back({mode_number[i], mode_xres[i], mode_yres[i]});
  }
  return t;
}

// The first five modes each break one condition. The usual attributes 1Bh lose bit 4 in 0Bh, bit 1
// in 19h and bit 0 in 1Ah; the other two have 16-bit depth and memory model 3. Modes 150h and 160h
// are suitable but repeat sizes already in the table, 320x200 from mode 13h and 640x480 from 101h.
TEST_F(SvgaTest, OnlySuitableModesEnterTheTableOnceEachInListOrder) {
  FakeMode hicolor{0x111, 640, 480};
  hicolor.bpp = 16;
  FakeMode text{0x108, 640, 480};
  text.attributes = 0x0B;  // no graphics bit
  FakeMode no_extended{0x102, 800, 600};
  no_extended.attributes = 0x19;
  FakeMode unsupported{0x109, 1024, 768};
  unsupported.attributes = 0x1A;
  FakeMode planar{0x10A, 1024, 768};
  planar.memory_model = 3;
  vga->vesa_modes = {hicolor,
                     text,
                     no_extended,
                     unsupported,
                     planar,
                     {0x150, 320, 200},
                     {0x100, 640, 400},
                     {0x101, 640, 480},
                     {0x160, 640, 480},
                     {0x103, 800, 600}};
  InitDisplay();
  const std::vector<Entry> want = {
      {0x13, 320, 200}, {0x4100, 640, 400}, {0x4101, 640, 480}, {0x4103, 800, 600}};
  EXPECT_EQ(Table(), want);
  EXPECT_EQ(mode_640x480x8, 0x4101) << "the first number listed for 640x480 wins";
}

TEST_F(SvgaTest, WithoutVesaOnlyModeThirteenIsThereAndEverythingFallsBackToIt) {
  vga->vesa = false;
  InitDisplay();
  const std::vector<Entry> want = {{0x13, 320, 200}};
  EXPECT_EQ(Table(), want);
  EXPECT_EQ(mode_640x480x8, 0x13);
  EXPECT_EQ(Select_Resolution(640, -1, mode_640x480x8), 0x13);
}

// The 40 heights differ so that none is dropped as a repeat. Mode 13h takes slot 0, leaving 31
// places for 100h to 11Eh; height 335 belongs to 123h, which finds no room.
TEST_F(SvgaTest, TableStopsAtThirtyTwoEntries) {
  vga->vesa_modes.clear();
  for (uint16_t i = 0; i < 40; ++i)
    vga->vesa_modes.push_back({uint16_t(0x100 + i), 640, uint16_t(300 + i)});
  InitDisplay();
  ASSERT_EQ(mode_count, MAX_MODES);
  EXPECT_EQ(mode_number[MAX_MODES - 1], 0x4100 + MAX_MODES - 2);
  EXPECT_EQ(Select_Resolution(-1, 300 + 35, 0x13), 0x13) << "modes past the table cannot be had";
}

TEST_F(SvgaTest, ModeExistsComparesWidthHeightAndDepth) {
  InitDisplay();  // 13h plus the five standard modes
  struct Case {
    uint16_t x, y;
    uint8_t bpp;
    int want;
  } cases[] = {{640, 480, 8, 1}, {320, 200, 8, 1}, {640, 480, 16, 0}, {640, 350, 8, 0}};
  for (const Case& c : cases) {
    uint8_t info[256] = {};
    // Sizes are little-endian words at bytes 18 and 20: 640 is 0280h, stored as 80h then 02h.
    info[18] = uint8_t(c.x);
    info[19] = uint8_t(c.x >> 8);
    info[20] = uint8_t(c.y);
    info[21] = uint8_t(c.y >> 8);
    info[25] = c.bpp;
    EXPECT_EQ(modeexists(info), c.want) << c.x << "x" << c.y << "x" << int(c.bpp);
  }
}

// A side given as -1 is left open. For height 480 the winner, 800 wide, stands between 640 and 720
// in the list, so neither the first nor the last match would pass. Asking for 800x500 falls back
// although 800x480 and 800x600 exist: a full size must match exactly.
TEST_F(SvgaTest, SelectResolutionAgainstTheOfferedModes) {
  vga->vesa_modes = {{0x100, 640, 400},  {0x101, 640, 480}, {0x103, 800, 600},
                     {0x105, 1024, 768}, {0x120, 800, 480}, {0x121, 720, 480}};
  InitDisplay();
  const uint16_t fallback = 0x4101;
  struct Case {
    int16_t x, y;
    uint16_t want;
  } cases[] = {
      {-1, -1, fallback},  // nothing asked
      {640, -1, 0x4101},   // the tallest of width 640
      {640, 400, 0x4100},  // exact
      {-1, 480, 0x4120},   // the widest of height 480
      {-1, 350, fallback}, {123, -1, fallback}, {800, 500, fallback},
      {320, -1, 0x13},     {-1, 200, 0x13},     {1024, 768, 0x4105},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select_Resolution(c.x, c.y, fallback), c.want) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace vistrel::test
