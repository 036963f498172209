// What the screen shows of movies and pictures, field by field, through the whole program: each
// frame once with its own colours, no field of a palette over the wrong pixels, and the last
// picture of a run or of an item followed at once by a mode set never lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"
#include "lib/flc_writer.h"
#include "lib/vsl_writer.h"

namespace vistrel::test {
namespace {

using tools::Bytes;

// A picture that differs from the one before it on every row, so that a delta frame starts at
// its top line, in colours 1 to 63.
Bytes Pixels(int width, int height, int index) {
  Bytes pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * width + x] = uint8_t(1 + (x / 8 + y / 4 + 5 * index) % 63);
  }
  return pixels;
}

// A 6-bit palette of its own for each picture; colour 0 is black.
Bytes Palette(int index) {
  Bytes palette(768, 0);
  for (int c = 3; c < 768; ++c) palette[c] = uint8_t((c * 7 + index * 13) % 64);
  return palette;
}

uint32_t BlackCrc(int width, int height) {
  return PictureCrc(Bytes(size_t(width) * height, 0), Bytes(768, 0));
}

enum class Kind { Fli, Flc, VslDirect, VslPlanar };
struct Movie {
  const char* name;  // the file name, its extension naming the format
  Kind kind;
  int width, height;  // the screen the movie is shown on
};
const Movie kMovies[] = {
    {"PAL.FLI", Kind::Fli, 320, 200},
    {"PAL.FLC", Kind::Flc, 640, 480},
    {"DIRECT.VSL", Kind::VslDirect, 320, 200},
    {"PLANES.VSL", Kind::VslPlanar, 320, 200},
};

// Writes `count` frames of `movie` into `dir`, each with its own palette, 100 ms apart; returns
// the CRC of each frame as the screen shows it.
std::vector<uint32_t> WriteMovieFile(const TempDir& dir, const Movie& movie, int count) {
  std::vector<uint32_t> crcs;
  std::vector<tools::FliPicture> fli;
  std::vector<tools::FlcPicture> flc;
  std::vector<tools::VslPicture> vsl;
  for (int i = 0; i < count; ++i) {
    const Bytes pixels = Pixels(movie.width, movie.height, i), palette = Palette(i);
    crcs.push_back(PictureCrc(pixels, palette));
    fli.push_back({pixels, palette});
    flc.push_back({movie.width, movie.height, pixels, palette});
    tools::VslPicture v;
    v.pixels = pixels;
    v.palette = palette;
    v.time = movie.kind == Kind::VslDirect ? uint16_t(i * 10 / 3) : 100;
    vsl.push_back(v);
  }
  switch (movie.kind) {
    case Kind::Fli:
      WriteMovie(dir, movie.name, fli, 7);
      break;
    case Kind::Flc: {
      tools::FlcOptions options;
      options.speed = 100;
      dir.write(movie.name, tools::EncodeFlc(flc, options));
      break;
    }
    case Kind::VslDirect:
      dir.write(movie.name, tools::EncodeVsl(vsl, tools::VslFamily::Direct));
      break;
    case Kind::VslPlanar:
      dir.write(movie.name, tools::EncodeVsl(vsl, tools::VslFamily::Planar));
      break;
  }
  return crcs;
}

// The CRCs of frames.log from the first line that is not all black on.
std::vector<uint32_t> AfterTheBlack(const std::vector<ShownPicture>& shown) {
  std::vector<uint32_t> crcs;
  for (const ShownPicture& p : shown) {
    if (crcs.empty() && p.crc == BlackCrc(p.width, p.height)) continue;
    crcs.push_back(p.crc);
  }
  return crcs;
}

// Every frame brings its own palette, written in the retrace before the frame is drawn (on the
// screen, or as the page flipped to): each is shown once, in its own colours, and nothing else
// is seen between them (no field of the new colours over the frame before, nor of the new page
// in the old colours).
TEST(ShownPictures, EachFrameOfAPaletteChangingVslMovieIsOnePictureInItsOwnColours) {
  for (const Movie& movie : {kMovies[2], kMovies[3]}) {
    SCOPED_TRACE(movie.name);
    TempDir dir;
    const std::vector<uint32_t> frames = WriteMovieFile(dir, movie, 6);
    const MovieRun run = RunRecorded(dir, {"--vesa=640x480", movie.name, "L1"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(AfterTheBlack(run.shown), frames);
  }
}

// The last frame of a movie that ends the run is drawn just before the text mode returns: it
// is still shown, so --frames and --export end with it.
TEST(ShownPictures, TheLastFrameOfAMovieThatEndsTheRunIsShownAndExported) {
  const bool pillow = RunProgram("/usr/bin/python3", {"-c", "import PIL"}).status == 0;
  for (const Movie& movie : kMovies) {
    SCOPED_TRACE(movie.name);
    TempDir dir;
    const std::vector<uint32_t> frames = WriteMovieFile(dir, movie, 3);
    const std::string gif = dir.path("show.gif");
    const MovieRun run = RunRecorded(dir, {"--vesa=640x480", "--export=" + gif, movie.name, "L1"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_FALSE(run.shown.empty());
    EXPECT_EQ(run.shown.back().crc, frames.back());
    if (!pillow) continue;
    const ProgramResult read =
        RunProgram("/usr/bin/python3", {VISTREL_SOURCE_DIR "/tests/e2e/animation_frames.py", gif});
    ASSERT_EQ(read.status, 0) << read.err;
    // The reader prints the screen, then a line per frame ending with its CRC and a flag.
    std::istringstream lines(read.out);
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    std::istringstream fields(last);
    int ms = 0, black_around = 0;
    std::string crc;
    ASSERT_TRUE(fields >> ms >> crc >> black_around) << read.out;
    EXPECT_EQ(uint32_t(std::stoul(crc, nullptr, 16)), frames.back());
  }
  if (!pillow) GTEST_SKIP() << "Pillow is not installed (scripts/setup installs it): export unread";
}

// An item followed at once by one that sets a mode: the picture drawn last before the mode set
// is still shown before the screen changes.
TEST(ShownPictures, AModeSetRightAfterDrawingKeepsThePicture) {
  TempDir dir;
  const Movie fli = kMovies[0], vsl = kMovies[2];
  const std::vector<uint32_t> first = WriteMovieFile(dir, fli, 3);
  const std::vector<uint32_t> second = WriteMovieFile(dir, vsl, 2);
  dir.write("SHOW.TXT", std::string(fli.name) + " L1\r\n" + vsl.name + " L1\r\n");
  const MovieRun run = RunRecorded(dir, {"SHOW.TXT"});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  std::vector<uint32_t> shown;
  for (const ShownPicture& p : run.shown) shown.push_back(p.crc);
  std::vector<uint32_t> want = first;
  want.insert(want.end(), second.begin(), second.end());
  std::vector<uint32_t> seen;
  for (uint32_t crc : shown) {
    if (std::find(want.begin(), want.end(), crc) != want.end()) seen.push_back(crc);
  }
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace vistrel::test
