#pragma once
// Where a picture goes in a window: every mode fills a 4:3 area the way a CRT showed it. The
// 320x200 and 640x400 modes have pixels 1.2 times taller than wide; the others have square ones.
#include <cstdint>

namespace vistrel::host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The 4:3 area (in square pixels at scale 1) that a mode of this size fills.
Rect DisplayArea(int width, int height);
// The picture's place in an output of out_w x out_h: as large as fits, centred, aspect kept.
Rect FitPicture(int width, int height, int out_w, int out_h);
// The largest whole multiple of a mode's area that fits nine tenths of a desktop of
// desk_w x desk_h (so that the title bar stays on it), at least 1.
int FittingScale(int width, int height, int desk_w, int desk_h);
// True when a mode's area itself, at scale 1, fits nine tenths of the desktop.
bool AreaFits(int width, int height, int desk_w, int desk_h);
// The window size for a mode: `scale` times its area, at most FittingScale times; scale 0 is
// FittingScale. A mode whose area does not fit at all (1024x768 on an 800x600 screen) gets the
// largest 4:3 window that does, and is shown reduced in it.
Rect WindowSize(int width, int height, int scale, int desk_w, int desk_h);

// What the window manager puts around a window: title bar on top, borders on the sides.
struct Frame {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// The place of a window of `window`'s size (its inside, as the program sizes it) whose inside
// is now at window.x, window.y: moved as little as needed for the window and its frame to lie on
// the usable desktop `desk`, the title bar first where both cannot.
Rect KeepOnDesk(const Rect& window, const Rect& desk, const Frame& frame);
// The first place of a window: centred on the usable desktop, frame included, and kept on it.
Rect CentreOnDesk(int w, int h, const Rect& desk, const Frame& frame);

}  // namespace vistrel::host
