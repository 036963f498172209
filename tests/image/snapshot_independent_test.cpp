// Snapshots opened by programs that are not ours: Pillow, ImageMagick and giflib must see the
// pixels and colours the screen had. Each is skipped, saying so, when it is not installed
// (scripts/setup installs all three).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/snapshot_screen.h"
#include "support/run_program.h"

namespace vistrel::test {
namespace {

using Bytes = std::vector<uint8_t>;

struct Format {
  const char* file;
  int (*snap)(const char*, uint8_t*, uint32_t);
};
const Format kFormats[] = {{"SHOT.TGA", SnapTGA}, {"SHOT.GIF", SnapGIF}, {"SHOT.PCX", SnapPCX}};

// Debian's own Python, which has Pillow when python3-pil is installed; another python3 on the
// PATH may not.
std::string Python() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

bool HavePillow() {
  return RunProgram("/usr/bin/env", {Python(), "-c", "import PIL.Image"}).status == 0;
}

class SnapshotIndependent : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetVideoMode(ModeFor(640, 480));
    pixels = MixedScreen(640, 480, 21);
    palette = SixBitPalette(21);
    PutScreen(pixels, palette);
    for (const Format& f : kFormats) {
      ASSERT_EQ(f.snap(dir.path(f.file).c_str(), work_buffer, SNAP_BUFFER_SIZE), 0) << f.file;
    }
  }

  // The screen's colours as 8-bit RGB, the DAC's values times 4 as the files hold them.
  Bytes Rgb() const {
    Bytes rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint8_t v : pixels) {
      for (int c = 0; c < 3; ++c) rgb.push_back(uint8_t(palette[3 * v + c] * 4));
    }
    return rgb;
  }

  Bytes pixels, palette;
};

// Pillow keeps the colour indices and the palette as they are in the file.
TEST_F(SnapshotIndependent, Pillow) {
  if (!HavePillow()) GTEST_SKIP() << "Pillow is not installed (python3-pil; run scripts/setup)";
  // Pillow (9.4, Debian 12) reads a 32-bit colour map but cannot load its BGRA rawmode: the
  // script hands it the same entries as RGB. The pixels are still Pillow's own decoding.
  const char* script =
      "import sys\n"
      "from PIL import Image, ImagePalette\n"
      "im = Image.open(sys.argv[1])\n"
      "assert im.mode == 'P', im.mode\n"
      "if getattr(im.palette, 'rawmode', None) == 'BGRA':\n"
      "    d = im.palette.palette\n"
      "    rgb = bytes(b for i in range(0, len(d), 4) for b in (d[i + 2], d[i + 1], d[i]))\n"
      "    im.palette = ImagePalette.raw('RGB', rgb)\n"
      "assert im.size == (640, 480), im.size\n"
      "open(sys.argv[2], 'wb').write(im.tobytes())\n"
      "open(sys.argv[3], 'wb').write(bytes(im.getpalette()[:768]))\n";
  Bytes file_palette(768);
  for (int i = 0; i < 768; ++i) file_palette[i] = uint8_t(palette[i] * 4);
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.file);
    ProgramResult r = RunProgram("/usr/bin/env", {Python(), "-c", script, dir.path(f.file),
                                                  dir.path("indices"), dir.path("palette")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.read("indices") == pixels) << "pixels differ";
    EXPECT_EQ(dir.read("palette"), file_palette);
  }
}

// ImageMagick keeps a TGA's rows in file order and its origin as the orientation to show it
// in; -auto-orient applies that (and changes nothing for GIF and PCX).
TEST_F(SnapshotIndependent, ImageMagick) {
  const std::string convert = "/usr/bin/convert";
  if (!std::filesystem::exists(convert))
    GTEST_SKIP() << "ImageMagick is not installed (imagemagick; run scripts/setup)";
  const Bytes rgb = Rgb();
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.file);
    ProgramResult r = RunProgram(
        convert, {dir.path(f.file), "-auto-orient", "-depth", "8", "rgb:" + dir.path("out.rgb")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.read("out.rgb") == rgb) << "colours differ";
  }
}

TEST_F(SnapshotIndependent, Giflib) {
  const std::string gif2rgb = "/usr/bin/gif2rgb";
  if (!std::filesystem::exists(gif2rgb))
    GTEST_SKIP() << "giflib's tools are not installed (giflib-tools; run scripts/setup)";
  ProgramResult r = RunProgram(gif2rgb, {"-1", "-o", dir.path("out.rgb"), dir.path("SHOT.GIF")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(dir.read("out.rgb") == Rgb()) << "colours differ";
}

}  // namespace
}  // namespace vistrel::test
