// The banked frame buffer: screen offsets turned into a window page and an offset inside it.
#include "display/bank.h"

#include <algorithm>

#include "display/palette.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "platform/pc.h"

namespace vistrel {

// A screen offset splits into a page (offset >> pageshift) and a remainder (offset & pagemask).
// Pages step by the window granularity, while pagesize is the whole window and may be larger. The
// starting values describe one fixed 64 KB window at A000 with 320-byte rows.
uint8_t pageshift = 16;
uint16_t pagemask = 0xFFFF;
uint32_t pagesize = 65536;
uint16_t pagewidth = 320;
uint16_t write_seg = 0xA000;
uint16_t read_seg = 0xA000;
uint16_t write_win = 0;
uint16_t read_win = 0;
platform::FarPtr WinFunc = 0;
// The page last selected; -1 matches no real page, so the first selection is never skipped.
int16_t last_page = -1;
uint16_t video_bytes_left = 0;

namespace {
constexpr uint16_t VGA_SEGMENT = 0xA000;
// EMS_Pointer guarantees this many bytes after the pointer it returns.
constexpr uint32_t EMS_POINTER_REACH = 1024;

uint16_t Word(const uint8_t* p, int at) {
  return uint16_t(p[at] | (p[at + 1] << 8));
}

// Picks the window that has all the attribute bits of `need` (exists plus readable or writable).
void PickWindow(uint8_t a_attr, uint8_t b_attr, uint16_t a_seg, uint16_t b_seg, uint8_t need,
                uint16_t& win, uint16_t& seg) {
  // Window A wins when both qualify. If neither does, as in mode 13h where the attributes stay 0,
  // the plain VGA segment is used.
  if ((a_attr & need) == need) {
    win = 0;
    seg = a_seg;
  } else if ((b_attr & need) == need) {
    win = 1;
    seg = b_seg;
  } else {
    win = 0;
    seg = VGA_SEGMENT;
  }
}

void MoveWindow(uint16_t window, int16_t page) {
  platform::Regs r;
  r.bx = window;  // BH = 0: set the window position; BL = the window
  r.dx = uint16_t(page);
  platform::call_far(WinFunc, r);
}

// Copies count bytes to the screen at offset; a run crosses at most one window end.
void CopyToScreen(uint32_t offset, const uint8_t* source, uint16_t count) {
  uint32_t left = 0;
  uint8_t* p = SetPage(offset, &left);
  if (left >= count) {
    MovSB(source, p, count);
    return;
  }
  // The first part must be copied before SetPage moves the window. With 64 KB pages, 1,024 bytes
  // at offset 65,000 split into 536 here and 488 on the next page.
  MovSB(source, p, uint16_t(left));
  uint8_t* p2 = SetPage(offset + left, nullptr);
  MovSB(source + left, p2, uint16_t(count - left));
}
}  // namespace

// Mode 13h keeps the defaults below and makes no BIOS call; other modes take their window layout
// from the VESA mode information block.
void VESA_Setup(uint16_t mode) {
  uint8_t win_a_attr = 0, win_b_attr = 0;
  uint16_t granularity = 64, win_size = 64, win_a_seg = VGA_SEGMENT, win_b_seg = 0;
  platform::FarPtr win_func = 0;
  uint16_t bytes_per_line = 320;
  if (mode != 0x13) {
    uint8_t info[256] = {};
    platform::Regs r;
    r.ax = 0x4F01;
    r.cx = uint16_t(mode & ~VESA_MODE_FLAG);
    r.buffer = info;
    platform::int86(0x10, r);
    win_a_attr = info[2];
    win_b_attr = info[3];
    granularity = Word(info, 4);
    win_size = Word(info, 6);
    win_a_seg = Word(info, 8);
    win_b_seg = Word(info, 10);
    win_func = platform::make_far(Word(info, 14), Word(info, 12));
    bytes_per_line = Word(info, 16);
  }
  PickWindow(win_a_attr, win_b_attr, win_a_seg, win_b_seg, 3, read_win, read_seg);
  // Bit 0 means the window exists, bit 1 readable, bit 2 writable: hence 3 for reading and 5 for
  // writing. A card may use a different window for each.
  PickWindow(win_a_attr, win_b_attr, win_a_seg, win_b_seg, 5, write_win, write_seg);
  pagesize = uint32_t(win_size) * 1024;
  pageshift = 10;
  // Adds log2 of the granularity in KB to the 10 bits of one KB: 64 gives 16, 4 gives 12.
  for (uint16_t g = uint16_t(granularity >> 1); g != 0; g = uint16_t(g >> 1)) ++pageshift;
  pagemask = uint16_t((1u << pageshift) - 1);
  pagewidth = bytes_per_line;
  WinFunc = win_func;
}

void SelectPage(int16_t page) {
  if (page == last_page) return;
  last_page = page;
  if (WinFunc == 0) return;  // a window that never moves
  MoveWindow(write_win, page);
  // Both windows show the same page, which ReadScreenRow relies on when it reads after SetPage.
  if (read_win != write_win) MoveWindow(read_win, page);
}

// The pointer holds only until another page is selected. With 64 KB granularity and window, offset
// 70,000 gives page 1, remainder 4,464 and 61,072 bytes left; with 4 KB granularity it gives page
// 17, remainder 368 and 65,168 left.
uint8_t* SetPage(uint32_t offset, uint32_t* left) {
  const int16_t page = int16_t(offset >> pageshift);
  if (page != last_page) SelectPage(page);
  const uint16_t o = uint16_t(offset & pagemask);
  if (left != nullptr) *left = pagesize - o;
  return platform::MK_FP(write_seg, o);
}

uint8_t* MovieSetPage(const MovieContext* ctx, int16_t row) {
  // Rows outside the visible range give null, so callers must test for it before drawing.
  if (row < ctx->y_first || row > ctx->y_last) return nullptr;
  const int32_t screen_row = int32_t(row) - ctx->y_first + ctx->y_offset;
  uint32_t offset = uint32_t(screen_row) * pagewidth;
  // A movie narrower than the screen starts -x_offset columns in; a wider one starts at
  // column 0 and the decoders skip the cropped columns themselves.
  if (ctx->x_offset < 0) offset += uint32_t(-int32_t(ctx->x_offset));
  const int16_t page = int16_t(offset >> pageshift);
  if (page != last_page) SelectPage(page);
  const uint16_t o = uint16_t(offset & pagemask);
  video_bytes_left = uint16_t(pagesize - o);
  return platform::MK_FP(write_seg, o);
}

void ScrFill(const FillRect& rect) {
  if (rect.x2 < rect.x1 || rect.y2 < rect.y1) return;
  const uint16_t w = uint16_t(rect.x2 - rect.x1 + 1);
  // The rectangle counts rows upward from the bottom, the frame buffer downward from the top: on
  // 200 rows, y 0 to 9 becomes rows 190 to 199.
  const int32_t top = int32_t(driver_yres) - 1 - rect.y2;
  const int32_t bottom = int32_t(driver_yres) - 1 - rect.y1;
  for (int32_t r = top; r <= bottom; ++r) {
    const uint32_t offset = uint32_t(r) * pagewidth + uint32_t(rect.x1);
    uint32_t left = 0;
    uint8_t* p = SetPage(offset, &left);
    if (left >= w) {
      StoSB(p, w, rect.color);
    } else {
      StoSB(p, uint16_t(left), rect.color);
      uint8_t* p2 = SetPage(offset + left, nullptr);
      StoSB(p2, uint16_t(w - left), rect.color);
    }
  }
}

// Centres the picture, or crops it evenly, on each axis separately. On a 320-column screen a width
// of 200 starts at sx 60, while a width of 640 shows 320 columns from cx 160.
void EMS_image_to_screen(uint16_t handle, uint16_t width, uint16_t height, uint8_t margin) {
  uint16_t cols, sx, cx;
  if (width > driver_xres) {
    cols = driver_xres;
    sx = 0;
    cx = uint16_t((width - driver_xres) / 2);
  } else {
    cols = width;
    sx = uint16_t((driver_xres - width) / 2);
    cx = 0;
  }
  uint16_t rows, sy, cy;
  if (height > driver_yres) {
    rows = driver_yres;
    sy = 0;
    cy = uint16_t((height - driver_yres) / 2);
  } else {
    rows = height;
    sy = uint16_t((driver_yres - height) / 2);
    cy = 0;
  }

  // FillRect counts its rows from the bottom of the screen.
  const int16_t last_row = int16_t(driver_yres - 1);
  if (sx != 0) {
    // The side strips span only the picture's rows; the strips above and below take the full
    // width, corners included.
    const int16_t y1 = int16_t(last_row - (sy + rows - 1));
    const int16_t y2 = int16_t(last_row - sy);
    ScrFill(FillRect{0, y1, int16_t(sx - 1), y2, margin});
    ScrFill(FillRect{int16_t(sx + cols), y1, int16_t(driver_xres - 1), y2, margin});
  }
  if (sy != 0) {
    ScrFill(FillRect{0, int16_t(last_row - (sy - 1)), int16_t(driver_xres - 1), last_row, margin});
    ScrFill(FillRect{0, 0, int16_t(driver_xres - 1), int16_t(last_row - (sy + rows)), margin});
  }

  for (uint32_t i = 0; i < rows; ++i) {
    // Source rows are packed at the picture's width, but screen rows are pagewidth bytes apart,
    // which can exceed the visible width.
    const uint32_t source = (cy + i) * uint32_t(width) + cx;
    const uint32_t offset = (sy + i) * uint32_t(pagewidth) + sx;
    // One EMS_Pointer reaches only 1,024 bytes, so wider rows are fetched in pieces.
    for (uint32_t done = 0; done < cols; done += EMS_POINTER_REACH) {
      const uint16_t piece = uint16_t(std::min<uint32_t>(EMS_POINTER_REACH, cols - done));
      CopyToScreen(offset + done, EMS_Pointer(handle, source + done), piece);
    }
  }
}

void ReadScreenRow(uint16_t y, uint8_t* row) {
  const uint32_t offset = uint32_t(y) * pagewidth;
  uint32_t left = 0;
  // Called to move the window and get the bytes left. Its pointer is for the write segment, so the
  // address is rebuilt with read_seg.
  SetPage(offset, &left);
  const uint16_t o = uint16_t(offset & pagemask);
  if (left >= driver_xres) {
    MovSB(platform::MK_FP(read_seg, o), row, driver_xres);
    return;
  }
  MovSB(platform::MK_FP(read_seg, o), row, uint16_t(left));
  SetPage(offset + left, nullptr);
  const uint16_t o2 = uint16_t((offset + left) & pagemask);
  MovSB(platform::MK_FP(read_seg, o2), row + left, uint16_t(driver_xres - left));
}

void ResetBank() {
  pageshift = 16;
  pagemask = 0xFFFF;
  pagesize = 65536;
  pagewidth = 320;
  write_seg = 0xA000;
  read_seg = 0xA000;
  write_win = 0;
  read_win = 0;
  WinFunc = 0;
  // Forgetting the page makes the next SetPage select one again.
  last_page = -1;
  video_bytes_left = 0;
}

}  // namespace vistrel
