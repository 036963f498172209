#include "host/screen_layout.h"

#include <algorithm>

namespace vistrel::host {

namespace {
bool TallPixels(int width, int height) {
  return (width == 320 && height == 200) || (width == 640 && height == 400);
}
int ShownHeight(int width, int height) {
  return TallPixels(width, height) ? height * 6 / 5 : height;
}
}  // namespace

Rect DisplayArea(int width, int height) {
  const int shown = ShownHeight(width, height);
  // Rounds the width up so the picture fits: 320x200 shows as 240 lines and gives 320x240.
  const int w = std::max(width, (shown * 4 + 2) / 3);
  return Rect{0, 0, w, w * 3 / 4};
}

Rect FitPicture(int width, int height, int out_w, int out_h) {
  const int shown = ShownHeight(width, height);
  if (width <= 0 || shown <= 0 || out_w <= 0 || out_h <= 0) return Rect{};
  // Largest size with the picture's aspect inside the output, computed in integers so that the
  // same window always gives the same rectangle.
  int w = out_w;
  // A 320x200 picture in 800x500 would need 600 lines, so the height becomes 500 and the width
  // 666.
  int h = int(int64_t(out_w) * shown / width);
  if (h > out_h) {
    h = out_h;
    w = int(int64_t(out_h) * width / shown);
  }
  return Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

int FittingScale(int width, int height, int desk_w, int desk_h) {
  const Rect area = DisplayArea(width, height);
  const int s =
      std::min(desk_w * 9 / 10 / std::max(area.w, 1), desk_h * 9 / 10 / std::max(area.h, 1));
  return std::max(s, 1);
}

bool AreaFits(int width, int height, int desk_w, int desk_h) {
  const Rect area = DisplayArea(width, height);
  return area.w <= desk_w * 9 / 10 && area.h <= desk_h * 9 / 10;
}

Rect WindowSize(int width, int height, int scale, int desk_w, int desk_h) {
  const Rect area = DisplayArea(width, height);
  if (!AreaFits(width, height, desk_w, desk_h)) {
    // Every area is 4:3: the largest 4:3 inside nine tenths of the desktop.
    const int w = std::max(4, std::min(desk_w * 9 / 10, desk_h * 9 / 10 * 4 / 3));
    return Rect{0, 0, w, w * 3 / 4};
  }
  const int fit = FittingScale(width, height, desk_w, desk_h);
  const int s = scale <= 0 ? fit : std::min(scale, fit);
  return Rect{0, 0, area.w * s, area.h * s};
}

Rect KeepOnDesk(const Rect& window, const Rect& desk, const Frame& frame) {
  // One axis: the outer span [inner - before, inner + size + after] into [from, from + length].
  auto place = [](int inner, int size, int before, int after, int from, int length) {
    const int outer = size + before + after;
    int start = inner - before;
    if (start + outer > from + length) start = from + length - outer;
    if (start < from) start = from;  // too large: its top or left edge stays on the desktop
    return start + before;
  };
  Rect out = window;
  out.x = place(window.x, window.w, frame.left, frame.right, desk.x, desk.w);
  out.y = place(window.y, window.h, frame.top, frame.bottom, desk.y, desk.h);
  return out;
}

Rect CentreOnDesk(int w, int h, const Rect& desk, const Frame& frame) {
  const int outer_w = w + frame.left + frame.right, outer_h = h + frame.top + frame.bottom;
  const Rect centred{desk.x + (desk.w - outer_w) / 2 + frame.left,
                     desk.y + (desk.h - outer_h) / 2 + frame.top, w, h};
  return KeepOnDesk(centred, desk, frame);
}

}  // namespace vistrel::host
