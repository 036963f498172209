// --thumbnail as a file manager runs it, from the installed thumbnailer entry: for each kind and
// every size that plays, the PNG is the first picture the file shows, fitted 4:3 by averaging,
// and nothing else is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "inspect/inspect_files.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

namespace fs = std::filesystem;

// The thumbnailer entry's command line with its fields filled in, as a file manager fills them.
std::string ThumbnailerCommand(int size, const std::string& in, const std::string& out) {
  std::ifstream entry(VISTREL_SOURCE_DIR "/desktop/vistrel.thumbnailer");
  std::string line, exec;
  while (std::getline(entry, line))
    if (line.starts_with("Exec=")) exec = line.substr(5);
  EXPECT_TRUE(exec.starts_with("vistrel ")) << exec;
  std::string command = std::string(VISTREL_BINARY) + exec.substr(7);
  for (const auto& [field, value] :
       {std::pair<std::string, std::string>{"%s", std::to_string(size)}, {"%i", in}, {"%o", out}}) {
    const size_t at = command.find(field);
    EXPECT_NE(at, std::string::npos) << field;
    if (at != std::string::npos) command.replace(at, 2, "'" + value + "'");
  }
  return command;
}

// The largest difference, in levels of one colour, between `thumb` and the first picture of
// `frames` that stayed on the screen for a second (the run holds the first whole frame that
// long) reduced to `size` by Pillow, averaging the pixels each thumbnail pixel covers: each
// axis is first widened by a whole factor (every pixel repeated) so that Pillow's reduction by
// whole factors covers exactly the pixels a thumbnail pixel covers. -1 when the sizes are wrong.
int LargestDifference(const std::string& frames, const std::string& thumb, int size) {
  const ProgramResult r = RunProgram(
      "/usr/bin/python3",
      {"-c",
       "import sys\n"
       "from math import gcd\n"
       "from PIL import Image, ImageChops\n"
       "size = int(sys.argv[3])\n"
       "log = [l.split() for l in open(sys.argv[1] + '/frames.log')]\n"
       "times = [float(l[1]) for l in log] + [1e12]\n"
       "first = next(i for i in range(len(log)) if times[i + 1] - times[i] >= 900)\n"
       "src = Image.open(sys.argv[1] + '/' + log[first][0] + '.png').convert('RGB')\n"
       "th = Image.open(sys.argv[2]).convert('RGB')\n"
       "W, H = src.size\n"
       "w, h = size, (size * 3 + 2) // 4\n"
       "if th.size != (w, h): print(-1); sys.exit()\n"
       "kx, ky = w // gcd(W, w), h // gcd(H, h)\n"
       "across = src.resize((W * kx, H), Image.NEAREST).reduce((W * kx // w, 1))\n"
       "both = across.resize((w, H * ky), Image.NEAREST).reduce((1, H * ky // h))\n"
       "print(max(high for low, high in ImageChops.difference(th, both).getextrema()))\n",
       frames, thumb, std::to_string(size)});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? std::stoi(r.out) : -1;
}

TEST(Thumbnail, TheFirstPictureOfEachKindFitted) {
  TempDir dir;
  dir.write("in/A.FLI", ThreePictureFli());
  dir.write("in/B.FLC", FourPictureFlc());
  dir.write("in/C.VSL", ThreePictureVsl(false));
  dir.write("in/D.VSL", ThreePictureVsl(true));
  dir.write("in/E.GIF", Picture("gif"));
  dir.write("in/F.PCX", Picture("pcx"));
  dir.write("in/G.TGA", Picture("tga"));
  dir.write("in/H.TXT", "NOTHERE.GIF\nE.GIF I2\nA.FLI\n");
  // Larger than DOS memory holds, shown in the VESA modes; and a plasma whose fine bands a
  // thumbnail that took one pixel in 5x5 would turn into moire.
  dir.write("in/I.GIF", Picture("gif", 800, 600));
  dir.write("in/J.GIF", Picture("gif", 1024, 768));
  dir.write("in/K.PCX", Picture("pcx", 1280, 1024));
  dir.write("in/L.FLC", PlasmaMovie(2, 1024, 768));
  dir.write("in/M.FLC", PlasmaMovie(2, 640, 480));
  const struct {
    const char* file;
    const char* shows;  // the file whose first picture the thumbnail is
    int size;
  } cases[] = {{"A.FLI", "A.FLI", 128}, {"B.FLC", "B.FLC", 256}, {"C.VSL", "C.VSL", 96},
               {"D.VSL", "D.VSL", 128}, {"E.GIF", "E.GIF", 128}, {"F.PCX", "F.PCX", 100},
               {"G.TGA", "G.TGA", 333}, {"H.TXT", "E.GIF", 128}, {"I.GIF", "I.GIF", 64},
               {"J.GIF", "J.GIF", 256}, {"K.PCX", "K.PCX", 128}, {"L.FLC", "L.FLC", 1024},
               {"M.FLC", "M.FLC", 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string frames = dir.path(std::string("frames-") + c.file);
    const ProgramResult shown =
        RunVistrel({"--headless", "--virtual-clock", "--frames=" + frames, c.shows, "L1", "H1"},
                   dir.path("in"));
    ASSERT_EQ(shown.status, 0) << shown.out << shown.err;
    const std::string out = dir.path(std::string(c.file) + ".png");
    const ProgramResult made =
        RunProgram("/bin/sh", {"-c", ThumbnailerCommand(c.size, dir.path("in/") + c.file, out)});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out + made.err, "");
    // Pillow rounds after each axis, the thumbnail once.
    const int difference = LargestDifference(frames, out, c.size);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, 1);
  }
  // Only the thumbnails were written: the input folder holds what it held.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("in")), fs::directory_iterator()), 13);
}

TEST(Thumbnail, AFileThatCannotBeShownWritesNothing) {
  TempDir dir;
  const std::vector<uint8_t> fli = ThreePictureFli();
  dir.write("CUT.FLI", std::vector<uint8_t>(fli.begin(), fli.begin() + 200));
  const ProgramResult r = RunVistrel({"--thumbnail=64", "CUT.FLI", "out.png"}, dir.path());
  EXPECT_EQ(r.status, 20);
  EXPECT_NE(r.err.find("vistrel: Unexpected End of File"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path("out.png")));
  EXPECT_EQ(RunVistrel({"--thumbnail=64", "CUT.FLI"}, dir.path()).status, 64);
  EXPECT_EQ(RunVistrel({"--thumbnail=4", "CUT.FLI", "out.png"}, dir.path()).status, 64);
}

}  // namespace
}  // namespace vistrel::test
