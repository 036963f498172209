// Writes the demo show into a folder: a title picture, two colour-cycling movies (a 320x200 FLI
// and a 640x480 FLC), a VSL movie of each family, a picture in each of the other two formats,
// and the script that plays them with fades and holds.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "lib/demo_pictures.h"
#include "lib/flc_writer.h"
#include "lib/fli_writer.h"
#include "lib/gif_writer.h"
#include "lib/tga_writer.h"
#include "lib/vsl_writer.h"

namespace {

using vistrel::tools::Bytes;

// An 8-bit RGB palette that runs smoothly round the colour wheel.
Bytes WheelPalette() {
  Bytes rgb(768);
  for (int i = 0; i < 256; ++i) {
    double a = i * 2.0 * M_PI / 256.0;
    rgb[i * 3] = uint8_t(127.5 + 127.5 * std::sin(a));
    rgb[i * 3 + 1] = uint8_t(127.5 + 127.5 * std::sin(a + 2.0944));
    rgb[i * 3 + 2] = uint8_t(127.5 + 127.5 * std::sin(a + 4.1888));
  }
  return rgb;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
  errno = 0;
  if (!vistrel::tools::WriteBytes(path.string(), bytes)) {
    std::fprintf(stderr, "make_demo: cannot write %s: %s\n", path.string().c_str(),
                 errno != 0 ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo DIR\n");
    return 64;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_demo: cannot create %s: %s\n", dir.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  Bytes wheel = WheelPalette();

  // Title: 640x480 rings, shown centred at 640x480 (or cropped at 320x200).
  vistrel::tools::GifPicture title;
  title.width = 640;
  title.height = 480;
  title.global_palette = wheel;
  vistrel::tools::GifFrame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      frame.pixels[y * 640 + x] = uint8_t(int(std::hypot(x - 320, y - 240) * 1.5) & 255);
  frame.interlace = true;
  title.frames.push_back(frame);
  if (!Write(dir / "TITLE.GIF", vistrel::tools::WriteGif(title))) return 1;

  // The movie: a plasma whose palette turns, with a ball bouncing across it. Only the ball's
  // lines and the palette change from frame to frame, as in the movies of the time.
  const Bytes plasma = vistrel::tools::DemoPlasma();
  std::vector<vistrel::tools::FliPicture> pictures;
  for (int f = 0; f < 64; ++f) {
    vistrel::tools::FliPicture p;
    p.pixels = plasma;
    double t = f * 2.0 * M_PI / 64.0;
    int bx = 160 + int(130 * std::sin(t)), by = 100 + int(80 * std::fabs(std::sin(t * 2)) - 40);
    for (int y = -12; y <= 12; ++y)
      for (int x = -12; x <= 12; ++x)
        if (x * x + y * y <= 144 && by + y >= 0 && by + y < 200)
          p.pixels[(by + y) * 320 + bx + x] = uint8_t(255 - (x * x + y * y) / 2);
    p.palette.resize(768);
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) p.palette[i * 3 + c] = wheel[((i + f * 4) & 255) * 3 + c] >> 2;
    pictures.push_back(std::move(p));
  }
  if (!Write(dir / "PLASMA.FLI", vistrel::tools::EncodeFli(pictures, 4))) return 1;

  // A 640x480 FLC: a tunnel of rings whose palette cycles, with a square circling inside it.
  // Most frames change only colours; the square's rows go as word deltas.
  const Bytes tunnel = vistrel::tools::DemoTunnel();
  std::vector<vistrel::tools::FlcPicture> rings;
  for (int f = 0; f < 48; ++f) {
    vistrel::tools::FlcPicture p;
    p.width = 640;
    p.height = 480;
    p.pixels = tunnel;
    double t = f * 2.0 * M_PI / 48.0;
    int sx = 320 + int(200 * std::cos(t)) - 20, sy = 240 + int(150 * std::sin(t)) - 20;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        p.pixels[(sy + y) * 640 + sx + x] = uint8_t((x ^ y) & 8 ? 0 : 128);
    p.palette.resize(768);
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) p.palette[i * 3 + c] = wheel[((i - f * 16) & 255) * 3 + c] >> 2;
    rings.push_back(std::move(p));
  }
  vistrel::tools::FlcOptions flc;
  flc.speed = 50;
  if (!Write(dir / "TUNNEL.FLC", vistrel::tools::EncodeFlc(rings, flc))) return 1;

  // VSL, drawn straight on the screen: the ball again, now over a still plasma in its own
  // colours. Only the ball's words change, so most frames are small deltas.
  {
    std::vector<vistrel::tools::VslPicture> frames;
    for (int f = 0; f < 48; ++f) {
      vistrel::tools::VslPicture p;
      p.pixels = pictures[f].pixels;
      p.palette = pictures[0].palette;
      p.time = uint16_t(f * 2);  // 60 ms a frame
      frames.push_back(std::move(p));
    }
    if (!Write(dir / "BALL.VSL",
               vistrel::tools::EncodeVsl(frames, vistrel::tools::VslFamily::Direct)))
      return 1;
  }

  // VSL through the four-plane display: rings that move over the whole screen every frame,
  // each drawn off screen and shown by a page flip, and a palette that warms up as they go.
  {
    std::vector<vistrel::tools::VslPicture> frames;
    for (int f = 0; f < 32; ++f) {
      vistrel::tools::VslPicture p;
      p.pixels.resize(vistrel::tools::VSL_PICTURE_BYTES);
      const double cx = 160 + 60 * std::cos(f * 2.0 * M_PI / 32),
                   cy = 100 + 40 * std::sin(f * 4.0 * M_PI / 32);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
          p.pixels[y * 320 + x] = uint8_t(int(std::hypot(x - cx, y - cy) / 4 + f) & 63);
      p.palette.resize(768);
      for (int i = 0; i < 64; ++i) {
        const int glow = (i & 15) * 4;
        p.palette[i * 3] = uint8_t(std::min(63, glow / 2 + f));
        p.palette[i * 3 + 1] = uint8_t(glow / 3);
        p.palette[i * 3 + 2] = uint8_t(std::max(0, glow - f));
      }
      p.time = 70;  // milliseconds
      frames.push_back(std::move(p));
    }
    if (!Write(dir / "RINGS.VSL",
               vistrel::tools::EncodeVsl(frames, vistrel::tools::VslFamily::Planar)))
      return 1;
  }

  // A true-colour TGA: reduced to the fixed colour cube when shown.
  vistrel::tools::TgaPicture tga;
  tga.width = 320;
  tga.height = 200;
  tga.image_type = 10;
  tga.pixels.resize(320 * 200 * 3);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t* px = &tga.pixels[(y * 320 + x) * 3];
      px[0] = uint8_t(x * 255 / 319);
      px[1] = uint8_t(y * 255 / 199);
      px[2] = uint8_t(255 - x * 255 / 319);
    }
  if (!Write(dir / "COLOURS.TGA", vistrel::tools::WriteTga(tga))) return 1;

  std::FILE* script = std::fopen((dir / "SHOW.TXT").string().c_str(), "w");
  if (!script) {
    std::fprintf(stderr, "make_demo: cannot write the script\n");
    return 1;
  }
  std::fputs(
      "# Vistrel demo: Enter or the right button goes on, Backspace goes back, Esc quits.\n"
      "TITLE.GIF I1 O1 P4\n"
      "PLASMA.FLI L3 I1 O1\n"
      "TUNNEL.FLC L3 I1 O1\n"
      "BALL.VSL L2 I1 O1\n"
      "RINGS.VSL L3 O1\n"
      "COLOURS.TGA I1 O1 P3\n",
      script);
  std::fclose(script);
  return 0;
}
