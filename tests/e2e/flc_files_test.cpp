// FLC files from elsewhere, run through the whole program: the corpus movie shown as an
// independent decoder (ffmpeg) shows it, and a movie without its ring frame refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"
#include "host/crc32.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

std::string Corpus() {
  const char* corpus = std::getenv("VISTREL_CORPUS");
  return corpus != nullptr ? corpus : "";
}

// The pictures ffmpeg decodes from the movie's first `frames` frames, each as the host would
// record the screen with it placed at (x, y): RGB through the 6-bit DAC, margins black. Empty
// when ffmpeg is missing or fails.
std::vector<uint32_t> FfmpegPictures(const std::string& movie, const TempDir& dir, int width,
                                     int height, int frames, int xres, int yres, int x, int y) {
  const std::string raw = dir.path("ffmpeg.rgb");
  ProgramResult run =
      RunProgram("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", movie, "-f", "rawvideo", "-pix_fmt",
                                     "rgb24", "-fps_mode", "passthrough", raw});
  if (run.status != 0) return {};
  const std::vector<uint8_t> bytes = dir.read("ffmpeg.rgb");
  const size_t frame_bytes = size_t(width) * height * 3;
  std::vector<uint32_t> crcs;
  for (int f = 0; f < frames && (f + 1) * frame_bytes <= bytes.size(); f++) {
    std::vector<uint8_t> screen(size_t(xres) * yres * 3, 0);
    for (int row = 0; row < height; row++) {
      for (int i = 0; i < width * 3; i++) {
        const uint8_t six = bytes[f * frame_bytes + size_t(row) * width * 3 + i] >> 2;
        screen[(size_t(row + y) * xres + x) * 3 + i] = uint8_t(six << 2 | six >> 4);
      }
    }
    const uint32_t crc = host::Crc32(screen.data(), screen.size());
    if (crcs.empty() || crcs.back() != crc) crcs.push_back(crc);
  }
  return crcs;
}

// Every picture the independent decoder makes appears, in order, among those shown.
bool ShownInOrder(const std::vector<uint32_t>& expected, const std::vector<ShownPicture>& shown) {
  size_t matched = 0;
  for (const ShownPicture& p : shown) {
    if (matched < expected.size() && p.crc == expected[matched]) matched++;
  }
  return matched == expected.size();
}

TEST(FlcFiles, CorpusMovieShowsAsFfmpegDecodesIt) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  if (RunProgram("/usr/bin/ffmpeg", {"-version"}).status != 0) {
    GTEST_SKIP() << "ffmpeg is not installed: scripts/setup installs it";
  }
  TempDir dir;
  const std::string movie = Corpus() + "/movies/2422.flc";
  struct Case {
    const char* vesa;
    int xres, yres, x, y;  // a 320x200 movie is centred in 640x480, fills 320x200
  };
  for (const Case& c :
       {Case{"--vesa=640x480", 640, 480, 160, 140}, Case{"--vesa=none", 320, 200, 0, 0}}) {
    SCOPED_TRACE(c.vesa);
    const std::vector<uint32_t> expected =
        FfmpegPictures(movie, dir, 320, 200, 27, c.xres, c.yres, c.x, c.y);
    ASSERT_GT(expected.size(), 10u);
    // The pause keeps the last picture up until a retrace has recorded it.
    MovieRun run = RunRecorded(dir, {c.vesa, movie, "L1", "P1"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_TRUE(ShownInOrder(expected, run.shown));
  }
}

// hopper.fli is an FLC of one frame with no ring frame, whose header gives a size one byte past
// the file's end: loading it whole meets the end of the file inside the ring frame.
TEST(FlcFiles, MovieWithoutItsRingFrameIsRefused) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  TempDir dir;
  std::filesystem::copy_file(Corpus() + "/movies/hopper.fli", dir.path("HOPPER.FLC"));
  for (const char* memory : {"--ems=65536", "--ems=0"}) {
    ProgramResult run =
        RunVistrel({"--headless", "--virtual-clock", memory, "HOPPER.FLC"}, dir.path());
    EXPECT_EQ(run.status, 25) << memory;
    EXPECT_EQ(run.out, "Bad or Corrupted File: HOPPER.FLC\n") << memory;
  }
}

// The damaged movies of the corpus under an FLC name, as they are and with the FLC magic
// number written over theirs, so that their chunks reach the FLC decoders: each plays or ends
// with an FLC message, whether held whole or streamed.
TEST(FlcFiles, DamagedCorpusMoviesEndWithAnFlcCode) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  TempDir dir;
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus() + "/malformed")) {
    if (entry.path().extension() != ".fli") continue;
    any = true;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    for (bool flc_magic : {false, true}) {
      if (flc_magic && bytes.size() >= 6) {
        bytes[4] = 0x12;
        bytes[5] = 0xAF;
      }
      dir.write("M.FLC", bytes);
      for (const char* memory : {"--ems=65536", "--ems=0"}) {
        ProgramResult run =
            RunVistrel({"--headless", "--virtual-clock", memory, "M.FLC", "L1"}, dir.path());
        SCOPED_TRACE(entry.path().filename().string() + (flc_magic ? " as FLC " : " ") + memory);
        // 2: a size in the header or a frame too large for the memory at hand.
        EXPECT_TRUE(run.status == 0 || run.status == 2 || (run.status >= 23 && run.status <= 25))
            << run.status;
      }
    }
  }
  EXPECT_TRUE(any) << "no .fli file in the corpus's malformed folder";
}

}  // namespace
}  // namespace vistrel::test
