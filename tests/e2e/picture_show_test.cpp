// Pictures shown through the built program, headless on the emulated clock, seen in the frames
// it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "image/picture_reading.h"
#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/tga_writer.h"
#include "lib/vsl_writer.h"
#include "support/run_program.h"
#include "support/vsl_pictures.h"

namespace vistrel::test {
namespace {

struct Frame {
  double ms;
  int width, height;
  uint32_t crc;
};

std::vector<Frame> Frames(const std::string& dir) {
  std::vector<Frame> out;
  std::ifstream log(dir + "/frames.log");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream in(line);
    std::string number, crc;
    Frame f{};
    in >> number >> f.ms >> f.width >> f.height >> crc;
    f.crc = uint32_t(std::stoul(crc, nullptr, 16));
    out.push_back(f);
  }
  return out;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The screen a picture makes: centred on a screen of colour 0 (black here), each 6-bit DAC value
// shown as (v << 2) | (v >> 4).
uint32_t ScreenCrc(int sw, int sh, int w, int h, const std::vector<uint8_t>& pixels,
                   const std::vector<uint8_t>& palette6) {
  std::vector<uint8_t> rgb(size_t(sw) * sh * 3);
  const int left = (sw - w) / 2, top = (sh - h) / 2;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const bool inside = x >= left && x < left + w && y >= top && y < top + h;
      const uint8_t v = inside ? pixels[size_t(y - top) * w + (x - left)] : 0;
      for (int c = 0; c < 3; ++c) {
        const uint8_t d = palette6[3 * v + c];
        rgb[(size_t(y) * sw + x) * 3 + c] = uint8_t(d << 2 | d >> 4);
      }
    }
  return Crc32(rgb);
}

const Frame* Find(const std::vector<Frame>& frames, uint32_t crc) {
  for (const Frame& f : frames)
    if (f.crc == crc) return &f;
  return nullptr;
}

class PictureShowTest : public ::testing::Test {
 protected:
  // Runs the program headless on the emulated clock with a fresh frames folder for each run,
  // the host options `extra` and then the program's own arguments.
  ProgramResult Play(std::vector<std::string> extra, std::vector<std::string> program) {
    frames_dir = dir.path("frames" + std::to_string(++runs));
    std::vector<std::string> args = {"--headless", "--virtual-clock", "--frames=" + frames_dir};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), program.begin(), program.end());
    return RunVistrel(args);
  }
  int runs = 0;
  std::string frames_dir;
  TempDir dir;
};

// Colour 0 black, as the screen around the pictures is: a picture whose colour 0 is another
// colour gets another entry for its margins (tests/image/show_image_test.cpp).
std::vector<uint8_t> BlackFirstRamp() {
  std::vector<uint8_t> palette = RampPalette(256);
  palette[0] = palette[1] = palette[2] = 0;
  return palette;
}

tools::GifPicture Gif(uint16_t w, uint16_t h, uint32_t seed) {
  tools::GifPicture p;
  p.width = w;
  p.height = h;
  p.global_palette = BlackFirstRamp();
  tools::GifFrame f;
  f.width = w;
  f.height = h;
  f.pixels = NoisePixels(size_t(w) * h, seed);
  f.interlace = true;
  p.frames.push_back(f);
  return p;
}

TEST_F(PictureShowTest, EachFormatIsShownCentredWithItsPalette) {
  const std::vector<uint8_t> pal8 = BlackFirstRamp(), pal6 = DacPalette(pal8);
  const std::vector<uint8_t> pixels = NoisePixels(37 * 23, 3);
  tools::GifPicture gif = Gif(37, 23, 3);
  tools::PcxPicture pcx;
  pcx.width = 37;
  pcx.height = 23;
  pcx.pixels = pixels;
  pcx.palette = pal8;
  tools::TgaPicture tga;
  tga.width = 37;
  tga.height = 23;
  tga.image_type = 9;
  tga.pixels = pixels;
  tga.palette = pal8;
  tga.top_origin = true;
  dir.write("p.gif", tools::WriteGif(gif));
  dir.write("p.pcx", tools::WritePcx(pcx));
  dir.write("p.tga", tools::WriteTga(tga));
  const uint32_t want = ScreenCrc(640, 480, 37, 23, pixels, pal6);
  for (const char* name : {"p.gif", "p.pcx", "p.tga"}) {
    ProgramResult r = Play({}, {dir.path(name)});
    EXPECT_EQ(r.status, 0) << name << ": " << r.out;
    EXPECT_EQ(r.out, "") << name;
    std::vector<Frame> frames = Frames(frames_dir);
    const Frame* f = Find(frames, want);
    ASSERT_NE(f, nullptr) << name << ": the picture never appeared in " << frames.size()
                          << " frames";
    EXPECT_EQ(f->width, 640);
    EXPECT_EQ(f->height, 480);
  }
}

TEST_F(PictureShowTest, SlideShowAdvancesEveryFiveSecondsWithFades) {
  const std::vector<uint8_t> pal6 = DacPalette(BlackFirstRamp());
  tools::GifPicture a = Gif(64, 48, 1), b = Gif(100, 20, 2);
  dir.write("a.gif", tools::WriteGif(a));
  dir.write("b.gif", tools::WriteGif(b));
  ProgramResult r = Play({"--vesa=none"}, {dir.path("*.GIF"), "I1", "O1"});
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<Frame> frames = Frames(frames_dir);
  const Frame* fa = Find(frames, ScreenCrc(320, 200, 64, 48, a.frames[0].pixels, pal6));
  const Frame* fb = Find(frames, ScreenCrc(320, 200, 100, 20, b.frames[0].pixels, pal6));
  ASSERT_NE(fa, nullptr);
  ASSERT_NE(fb, nullptr);
  // a fades in, stays 5 s, fades out over 1 s; b then fades in over 1 s (on the 320x200
  // screen of a display without VESA, 70 retraces a second, one palette step each).
  EXPECT_NEAR(fb->ms - fa->ms, 7000, 300);
  // Fading makes many frames between the two full pictures.
  EXPECT_GT(fb - fa, 20);
}

TEST_F(PictureShowTest, WithoutVesaThePictureGetsTheLowResolutionScreen) {
  tools::GifPicture a = Gif(30, 30, 5);
  dir.write("a.gif", tools::WriteGif(a));
  ProgramResult r = Play({"--vesa=none"}, {dir.path("a.gif")});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<Frame> frames = Frames(frames_dir);
  const Frame* f =
      Find(frames, ScreenCrc(320, 200, 30, 30, a.frames[0].pixels, DacPalette(BlackFirstRamp())));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 320);
}

// A four-plane movie kept with K leaves a screen no linear picture can be drawn on: the next
// picture sets its own mode and shows whole.
TEST_F(PictureShowTest, PictureAfterAKeptFourPlaneMovieSetsItsOwnMode) {
  tools::GifPicture a = Gif(30, 30, 5);
  dir.write("a.gif", tools::WriteGif(a));
  dir.write("m.vsl", tools::EncodeVsl(VslPictures(2), tools::VslFamily::Planar));
  dir.write("show.txt", dir.path("m.vsl") + " L1 K\n" + dir.path("a.gif") + " P1\n");
  ProgramResult r = Play({"--vesa=none"}, {dir.path("show.txt")});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<Frame> frames = Frames(frames_dir);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().crc,
            ScreenCrc(320, 200, 30, 30, a.frames[0].pixels, DacPalette(BlackFirstRamp())));
}

TEST_F(PictureShowTest, ErrorsEndWithTheirMessageAndCode) {
  std::vector<uint8_t> cut = tools::WriteGif(Gif(30, 30, 5));
  cut.resize(cut.size() / 2);
  dir.write("cut.gif", cut);
  dir.write("x.bmp", {1, 2, 3});
  const struct {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {dir.path("cut.gif"), 13, "Unexpected End of File: " + dir.path("cut.gif") + "\n"},
      {dir.path("none.gif"), 5, "File not found: " + dir.path("none.gif") + "\n"},
      {dir.path("none"), 5, "File not found: " + dir.path("none.*") + "\n"},
      {dir.path("x.bmp"), 4,
       "Unsupported file type: .bmp\nPlease enter a .VSL, .FLI, .TXT, .TGA, .GIF, .PCX, or .FLC "
       "file.\n"},
  };
  for (const auto& c : cases) {
    ProgramResult r = Play({}, {c.args});
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST_F(PictureShowTest, EscDuringTheSlideShowQuits) {
  dir.write("a.gif", tools::WriteGif(Gif(20, 20, 1)));
  dir.write("b.gif", tools::WriteGif(Gif(20, 20, 2)));
  ProgramResult r = Play({"--keys=2:Esc"}, {dir.path("*.gif")});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<uint8_t> pal6 = DacPalette(BlackFirstRamp());
  std::vector<Frame> frames = Frames(frames_dir);
  EXPECT_NE(Find(frames, ScreenCrc(640, 480, 20, 20, NoisePixels(400, 1), pal6)), nullptr);
  EXPECT_EQ(Find(frames, ScreenCrc(640, 480, 20, 20, NoisePixels(400, 2), pal6)), nullptr)
      << "the second picture is never shown";
  ASSERT_FALSE(frames.empty());
  EXPECT_LT(frames.back().ms, 3000);
}

}  // namespace
}  // namespace vistrel::test
