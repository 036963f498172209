/*
 * Works out window and picture rectangles in integers alone. Both DisplayArea and FitPicture start
 * from ShownHeight, which stretches the two tall-pixel modes by 6/5. WindowSize builds on
 * DisplayArea and FittingScale, while PreScale takes the rectangle that the picture is to fill.
 */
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

Rect PreScale(int width, int height, const Rect& fit) {
  if (width <= 0 || height <= 0) return Rect{};
  // Rounds up: 320x200 for a 640x480 fit gives 2 and 3, thus 640x600.
  const int kx = std::max(1, (fit.w + width - 1) / width);
  const int ky = std::max(1, (fit.h + height - 1) / height);
  return Rect{0, 0, width * kx, height * ky};
}

int FittingScale(int width, int height, int desk_w, int desk_h) {
  const Rect area = DisplayArea(width, height);
  const int s =
      std::min(desk_w * 9 / 10 / std::max(area.w, 1), desk_h * 9 / 10 / std::max(area.h, 1));
  return std::max(s, 1);
}

Rect WindowSize(int width, int height, int scale, int desk_w, int desk_h) {
  const Rect area = DisplayArea(width, height);
  const int fit = FittingScale(width, height, desk_w, desk_h);
  const int s = scale <= 0 ? fit : std::min(scale, fit);
  return Rect{0, 0, area.w * s, area.h * s};
}

}  // namespace vistrel::host
