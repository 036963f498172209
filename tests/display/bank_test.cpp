// The banked frame buffer: window layouts, page selection, address translation, fills, the
// picture copy with its placement and margins, and reading screen rows back.
#include <cstring>
#include <vector>

#include "display/display_fixture.h"

namespace vistrel::test {
namespace {

using BankTest = DisplayTest;

// In the window attributes bit 0 means the window exists, bit 1 that it can be read and bit 2 that
// it can be written. So 7 allows both, 3 only reading, 5 only writing, and 1 neither, in which
// case window A is used anyway.
TEST_F(BankTest, WindowLayoutComesFromTheModeInformation) {
  struct Case {
    const char* name;
    uint16_t granularity;
    uint8_t a_attr, b_attr;
    uint16_t bytes_per_line;
    // The base-two logarithm of the granularity in bytes: 4 KiB gives 12, and the mask is then
    // 0x0FFF. A granularity of zero is treated as 1 KiB.
    uint8_t shift;
    uint16_t mask;
    uint16_t read_win, write_win, read_seg, write_seg;
  } cases[] = {
      {"64KiB", 64, 7, 0, 0, 16, 0xFFFF, 0, 0, 0xA000, 0xA000},
      {"4KiB", 4, 7, 0, 0, 12, 0x0FFF, 0, 0, 0xA000, 0xA000},
      {"1KiB", 1, 7, 0, 0, 10, 0x03FF, 0, 0, 0xA000, 0xA000},
      {"zero granularity", 0, 7, 0, 0, 10, 0x03FF, 0, 0, 0xA000, 0xA000},
      {"A reads, B writes", 64, 3, 5, 0, 16, 0xFFFF, 0, 1, 0xA000, 0xA000},
      {"only B usable", 64, 0, 7, 0, 16, 0xFFFF, 1, 1, 0xA000, 0xA000},
      {"no usable window", 64, 1, 1, 0, 16, 0xFFFF, 0, 0, 0xA000, 0xA000},
      {"wide scan lines", 64, 7, 0, 1024, 16, 0xFFFF, 0, 0, 0xA000, 0xA000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMode m{0x101, 640, 480};
    m.granularity_kib = c.granularity;
    m.win_a_attributes = c.a_attr;
    m.win_b_attributes = c.b_attr;
    m.bytes_per_line = c.bytes_per_line;
    vga->vesa_modes = {m};
    VESA_Setup(0x4101);
    EXPECT_EQ(pageshift, c.shift);
    EXPECT_EQ(pagemask, c.mask);
    EXPECT_EQ(pagesize, 65536u);
    EXPECT_EQ(read_win, c.read_win);
    EXPECT_EQ(write_win, c.write_win);
    EXPECT_EQ(read_seg, c.read_seg);
    EXPECT_EQ(write_seg, c.write_seg);
    // When the BIOS reports no line length, the width in pixels is used, at one byte per pixel.
    EXPECT_EQ(pagewidth, c.bytes_per_line ? c.bytes_per_line : 640);
    EXPECT_EQ(WinFunc, FakeVga::WINDOW_FUNCTION);
    EXPECT_EQ(vga->bios_calls.back().cx, 0x101) << "asked without the program's flag bit";
  }
}

TEST_F(BankTest, TheWindowFunctionIsCalledOnlyWhenThePageChanges) {
  vga->vesa_modes[1].win_a_attributes = 3;  // A for reading
  vga->vesa_modes[1].win_b_attributes = 5;  // B for writing
  StartDisplay();
  SetVideoMode(0x4101);
  // Setting the mode may move the windows too, so its calls are dropped before counting begins.
  vga->window_calls.clear();
  SelectPage(2);
  SelectPage(2);
  ASSERT_EQ(vga->window_calls.size(), 2u) << "one page change, both windows moved once";
  EXPECT_EQ(vga->window_calls[0].bx, 1) << "BH 0, BL the write window first";
  EXPECT_EQ(vga->window_calls[0].cx, 2);  // DX recorded in cx
  EXPECT_EQ(vga->window_calls[1].bx, 0);
  EXPECT_EQ(last_page, 2);

  SetVideoMode(0x13);
  vga->window_calls.clear();
  SelectPage(3);
  EXPECT_TRUE(vga->window_calls.empty()) << "mode 13h has a window that never moves";
  // The page is still recorded although no window moved.
  EXPECT_EQ(last_page, 3);
}

// The page is the offset divided by the granularity and the window offset is the remainder, while
// the window itself stays 64 KiB long. At 4 KiB, offset 70000 is page 17 with remainder 368, which
// leaves 65536 - 368 = 65168 bytes.
TEST_F(BankTest, SetPageGivesTheWindowOffsetAndTheBytesLeftToItsEnd) {
  struct Case {
    uint16_t granularity;
    uint32_t offset;
    int16_t page;
    uint16_t window_offset;
    uint32_t left;
  } cases[] = {
      {64, 0, 0, 0, 65536},
      {64, 65535, 0, 65535, 1},
      {64, 65536, 1, 0, 65536},
      {64, 307199, 4, 45055, 20481},
      {4, 70000, 17, 368, 65168},
      {4, 65280 + 256, 16, 0, 65536},
      {1, 1048575, 1023, 1023, 64513},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    vga->vesa_modes[3].granularity_kib = c.granularity;
    SetBiosMode(0x4105);
    VESA_Setup(0x4105);
    // No valid page has this number, so a page left selected by the previous case cannot pass for
    // the right one.
    last_page = -1;
    uint32_t left = 0;
    uint8_t* p = SetPage(c.offset, &left);
    EXPECT_EQ(last_page, c.page);
    EXPECT_EQ(p, platform::MK_FP(0xA000, c.window_offset));
    EXPECT_EQ(left, c.left);
  }
}

// The screen row is the movie row minus y_first plus y_offset. A negative x_offset moves the movie
// right on the screen; a positive one crops its left side, so the row starts at screen column 0.
// Row 0 of the narrow movie begins at 140 * 640 + 160 = 89760, which is page 1, window offset
// 24224.
TEST_F(BankTest, MovieRowsMapToTheirPlaceOnScreen) {
  StartDisplay();
  SetVideoMode(0x4101);  // 640 bytes a line, 64 KiB pages
  MovieContext narrow;   // a 320x200 movie centred: 160 columns and 140 rows in
  narrow.y_first = 0;
  narrow.y_last = 199;
  narrow.x_offset = -160;
  narrow.y_offset = 140;
  struct Case {
    const MovieContext* ctx;
    int16_t row;
    int16_t page;
    uint16_t window_offset;
    // Sixteen bits cannot hold 65536, so the count for a full window wraps to 0.
    uint16_t bytes_left;
  };
  MovieContext wide;  // 800 columns cropped to 640, rows 60..539 of the movie shown
  wide.y_first = 60;
  wide.y_last = 539;
  wide.x_offset = 80;
  wide.y_offset = 0;
  MovieContext on_boundary;  // screen row 1024 of a 640-byte line starts page 10 exactly
  on_boundary.y_first = 0;
  on_boundary.y_last = 479;
  on_boundary.y_offset = 0;
  const Case cases[] = {
      {&narrow, 0, 1, uint16_t(140 * 640 + 160 - 65536),
       uint16_t(65536 - (140 * 640 + 160 - 65536))},
      {&wide, 60, 0, 0, 0},  // window offset 0: 0 stands for a whole window
      {&wide, 162, 0, uint16_t(102 * 640), uint16_t(65536 - 102 * 640)},
      {&on_boundary, 409, 3, uint16_t(409 * 640 - 3 * 65536), uint16_t(4 * 65536 - 409 * 640)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    uint8_t* p = MovieSetPage(c.ctx, c.row);
    EXPECT_EQ(p, platform::MK_FP(0xA000, c.window_offset));
    EXPECT_EQ(last_page, c.page);
    EXPECT_EQ(video_bytes_left, c.bytes_left);
  }

  // Known values are planted first, so the checks can tell that a rejected row leaves page, count
  // and windows as they were. Rows 59 and 540 lie just outside the shown range 60 to 539.
  SelectPage(2);
  video_bytes_left = 777;
  vga->window_calls.clear();
  EXPECT_EQ(MovieSetPage(&wide, 59), nullptr);
  EXPECT_EQ(MovieSetPage(&wide, 540), nullptr);
  EXPECT_EQ(last_page, 2) << "a row that is not shown selects nothing";
  EXPECT_EQ(video_bytes_left, 777);
  EXPECT_TRUE(vga->window_calls.empty());
}

TEST_F(BankTest, FillCoversItsRectangleAcrossWindowEndsAndNothingElse) {
  for (uint16_t granularity : {uint16_t(64), uint16_t(4)}) {
    SCOPED_TRACE(granularity);
    vga->vesa_modes[1].granularity_kib = granularity;
    // The display is started afresh for each granularity, because the window layout is worked out
    // from the mode information when a mode is set.
    ResetVideoMode();
    StartDisplay();
    SetVideoMode(0x4101);
    // A background that differs from both the fill colour and black shows any byte written outside
    // the rectangle.
    vga->fill_vram(0xEE);
    // Screen rows 90..110 (row 102 is split by the first window end at 64 KiB), columns
    // 100..599; FillRect counts rows from the bottom.
    ScrFill(FillRect{100, int16_t(479 - 110), 599, int16_t(479 - 90), 7});
    const uint8_t* v = vga->vram();
    // Row 102 starts at byte 65280, so its fill from column 100 to 599 crosses the 64 KiB boundary
    // at column 256. A fill that did not change pages there would leave the rest of the row
    // unfilled.
    for (uint32_t y = 0; y < 480; ++y) {
      for (uint32_t x = 0; x < 640; ++x) {
        const bool inside = y >= 90 && y <= 110 && x >= 100 && x <= 599;
        ASSERT_EQ(v[y * 640 + x], inside ? 7 : 0xEE) << x << "," << y;
      }
    }
  }
}

// A picture whose every pixel is nonzero and tells where it came from.
uint8_t PicturePixel(uint32_t x, uint32_t y) {
  // Values run from 1 to 251. One column changes the value by 7 and one row by 13, modulo 251, so
  // a copy that is off by a single pixel is noticed.
  return uint8_t(1 + (x * 7 + y * 13) % 251);
}

struct PlacementCase {
  const char* name;
  uint16_t mode;
  uint16_t granularity;
  // True puts the picture behind the EMS page frame, false into one block of DOS memory; the copy
  // has to give the same screen from either.
  bool ems;
  uint16_t width, height;
  // Expected by hand: the screen column and row of the first pixel shown, and the picture
  // column and row that pixel comes from.
  uint16_t sx, sy, cx, cy;
};

class PlacementTest : public DisplayTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PictureIsCentredOrCroppedWithBlackMargins) {
  const PlacementCase& c = GetParam();
  // Changed before the display starts, so the mode is set up with the case's granularity.
  for (FakeMode& m : vga->vesa_modes) m.granularity_kib = c.granularity;
  StartDisplay();
  SetVideoMode(c.mode);
  const uint32_t xres = driver_xres, yres = driver_yres;

  std::vector<uint8_t> picture(size_t(c.width) * c.height);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) picture[y * c.width + x] = PicturePixel(x, y);
  // The program's memory globals are filled in by hand below, without Init_Memory or Malloc_EMS,
  // so the handle is simply a nonzero number.
  uint16_t handle = 1;
  if (c.ems) {
    dos_memory_flag = 0;
    EMS_segment = FakeVga::EMS_FRAME_SEGMENT;
    vga->ems_store = picture;
    // EMS is mapped in whole 16 KiB pages, so the store is padded: 321 x 201 = 64521 bytes become
    // 65536.
    vga->ems_store.resize((picture.size() + 16383) / 16384 * 16384);
  } else {
    // The image area holds exactly the picture, so a read past its end is caught.
    uint8_t* block = vga->map_dos_block(uint32_t(picture.size()));
    std::memcpy(block, picture.data(), picture.size());
    dos_memory_flag = 1;
    dos_memory = block;
  }

  // The margins must be made black by the copy itself, since the memory holds 0xEE beforehand.
  vga->fill_vram(0xEE);
  EMS_image_to_screen(handle, c.width, c.height);

  // The part shown is no larger than the screen in either direction; a picture can be cropped
  // across and centred down at once, as with 1500x200 on 1280x1024.
  const uint32_t cols = std::min<uint32_t>(c.width, xres);
  const uint32_t rows = std::min<uint32_t>(c.height, yres);
  const uint8_t* v = vga->vram();
  for (uint32_t y = 0; y < yres; ++y) {
    for (uint32_t x = 0; x < xres; ++x) {
      const bool inside = x >= c.sx && x < c.sx + cols && y >= c.sy && y < c.sy + rows;
      // The first screen pixel shown takes picture pixel (cx, cy). For 401x300 in mode 13h that is
      // (40, 50), from (401 - 320) / 2 and (300 - 200) / 2, both rounded down.
      const uint8_t want = inside ? PicturePixel(c.cx + x - c.sx, c.cy + y - c.sy) : 0;
      ASSERT_EQ(v[y * pagewidth + x], want) << "screen " << x << "," << y;
    }
  }
  EXPECT_EQ(v[yres * pagewidth], 0xEE) << "nothing below the screen is touched";
}

// Odd differences leave the larger margin at the right or bottom: 99 rows on a screen of 200 have
// 50 black rows above and 51 below.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(
        PlacementCase{"Mode13hExact", 0x13, 64, false, 320, 200, 0, 0, 0, 0},
        PlacementCase{"Mode13hSmall", 0x13, 64, false, 200, 99, 60, 50, 0, 0},
        PlacementCase{"Mode13hLarge", 0x13, 64, true, 401, 300, 0, 0, 40, 50},
        PlacementCase{"Vga320x200On640x480", 0x4101, 64, false, 320, 200, 160, 140, 0, 0},
        PlacementCase{"Odd321x201On640x480", 0x4101, 64, true, 321, 201, 159, 139, 0, 0},
        PlacementCase{"Odd321x201At4KiB", 0x4101, 4, false, 321, 201, 159, 139, 0, 0},
        PlacementCase{"Exact640x480At4KiB", 0x4101, 4, true, 640, 480, 0, 0, 0, 0},
        PlacementCase{"Crop800x600At4KiB", 0x4101, 4, false, 800, 600, 0, 0, 80, 60},
        PlacementCase{"Wide1280RowsFromEms", 0x4107, 64, true, 1280, 1024, 0, 0, 0, 0},
        PlacementCase{"Wide1100RowsFromEmsAt4KiB", 0x4107, 4, true, 1100, 300, 90, 362, 0, 0},
        PlacementCase{"Crop1500FromDosMemory", 0x4107, 64, false, 1500, 200, 0, 412, 110, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows are the first, the last and those at a window end. With 640 bytes a line, row 102
// crosses 64 KiB at column 256; with 1280, row 51 does so at the same column and row 52 is the
// first wholly beyond it.
TEST_F(BankTest, ScreenRowsReadBackWholeAcrossTheWindowEnd) {
  struct Case {
    uint16_t mode, granularity;
    uint16_t rows[3];
  } cases[] = {{0x4101, 64, {0, 102, 479}},
               {0x4101, 4, {0, 102, 479}},
               {0x4107, 64, {51, 52, 1023}},
               {0x13, 64, {0, 100, 199}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (FakeMode& m : vga->vesa_modes) m.granularity_kib = c.granularity;
    ResetVideoMode();
    StartDisplay();
    SetVideoMode(c.mode);
    const uint32_t bytes = uint32_t(pagewidth) * driver_yres;
    // The pattern repeats every 253 bytes, which does not divide a page. Reading 64 KiB too low or
    // too high shifts it by 9, and 4 KiB shifts it by 48, so a wrong page gives wrong bytes.
    for (uint32_t i = 0; i < bytes; ++i) vga->poke(i, uint8_t(i % 253));
    std::vector<uint8_t> row(1280);
    for (uint16_t y : c.rows) {
      SCOPED_TRACE(y);
      // Filler behind the row shows whether ReadScreenRow writes past the screen width.
      std::fill(row.begin(), row.end(), 0xCC);
      ReadScreenRow(y, row.data());
      const uint8_t* v = vga->vram();
      for (uint32_t x = 0; x < driver_xres; ++x) ASSERT_EQ(row[x], v[y * pagewidth + x]) << x;
      // At 1280 columns the row fills the whole buffer, so there is no byte after it to check.
      if (driver_xres < row.size()) {
        EXPECT_EQ(row[driver_xres], 0xCC);
      }
    }
  }
}

}  // namespace
}  // namespace vistrel::test
