// FLI files from elsewhere and damaged ones, run through the whole program: each plays or ends
// with its own message and exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/fli_run_support.h"
#include "support/error_messages.h"

namespace vistrel::test {
namespace {

using tools::Bytes;

// An unset variable and one set to an empty value both come back as an empty string, on which the
// corpus tests skip instead of failing.
std::string Corpus() {
  const char* corpus = std::getenv("VISTREL_CORPUS");
  return corpus != nullptr ? corpus : "";
}

// L1 ends the run after a single pass, where one named movie would otherwise loop until a key.
// Empty output means no error message was printed.
TEST(FliFiles, CorpusMoviePlaysOnceThrough) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  const std::string path = Corpus() + "/movies/a.fli";
  ProgramResult run = RunVistrel({"--headless", "--virtual-clock", path, "S0", "L1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

// Status 21 is also what a wrong magic number gives below: the contents are refused although the
// name ends in .fli.
TEST(FliFiles, FlcUnderAnFliNameIsRefused) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  for (const char* name : {"hopper.fli", "hopper_palette_chunk_second.fli"}) {
    ProgramResult run = RunVistrel({"--headless", "--virtual-clock", Corpus() + "/movies/" + name});
    EXPECT_EQ(run.status, 21) << name;
    EXPECT_EQ(run.out, "Not a supported FLI format\n") << name;
  }
}

// Damage made to measure with the project's writer.
TEST(FliFiles, DamagedWrittenFilesEndWithTheirCode) {
  const tools::FliPicture a = Picture(40, 10, 10, 0), b = Picture(10, 40, 10, 1);
  const Bytes good = tools::EncodeFli({a, b}, 1);
  const Bytes no_ring = tools::EncodeFli({a, b}, 1, tools::FirstFrame::Brun, false);
  const size_t frame1 = 128;
  // A frame starts with its own size, header included and low byte first, so adding it gives the
  // start of the next frame: bytes 10 20 00 hex mean 8,208, which puts frame2 at 8,336.
  const size_t frame2 = frame1 + (good[frame1] | good[frame1 + 1] << 8 | good[frame1 + 2] << 16);

  // The file is taken by value, so each case patches its own copy and `good` stays whole. Bytes
  // are overwritten in place, so a patch must end within the file.
  auto with = [](Bytes file, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(at));
    return file;
  };
  Bytes mini = tools::File({1, 1}, {tools::Frame({tools::Chunk(tools::CHUNK_MINI, {0, 0})})});
  Bytes huge = tools::File({1, 1}, {tools::Frame({tools::Chunk(tools::CHUNK_BLACK, {})})});
  huge[128] = 0xF8, huge[129] = 0xFF;  // 65,528 bytes: frame and next header overrun the buffer

  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> params;
    int status;
  };
  // Status 20 stands for data that ends early, 21 for a refused header, 22 for a bad frame. Byte
  // 100 falls inside the 128-byte header, and byte 136 halfway through the first frame's 16-byte
  // header. Patches are low byte first: 0x41, 0x01 is a width of 321, one too many.
  const Case cases[] = {
      {"header cut short", Bytes(good.begin(), good.begin() + 100), {"L1"}, 20},
      {"first frame header cut short", Bytes(good.begin(), good.begin() + 136), {"L1"}, 20},
      {"frame cut short", Bytes(good.begin(), good.begin() + long(frame2) - 5), {"L1"}, 20},
      {"wrong magic", with(good, 4, {0x12, 0xAF}), {"L1"}, 21},
      {"wrong width", with(good, 8, {0x41, 0x01}), {"L1"}, 21},
      {"wrong height", with(good, 10, {199, 0}), {"L1"}, 21},
      {"no frames", with(good, 6, {0, 0}), {"L1"}, 21},
      {"bad frame magic", with(good, frame2 + 4, {0xFA, 0xF2}), {"L1"}, 22},
      {"chunk type 14", mini, {"L1"}, 22},
      {"frame larger than the buffer", huge, {"L1"}, 22},
      {"no ring frame, second pass", no_ring, {"L2"}, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("bad.fli", c.file);
    std::vector<std::string> args = {"--headless", "--virtual-clock", dir.path("bad.fli")};
    args.insert(args.end(), c.params.begin(), c.params.end());
    ProgramResult run = RunVistrel(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, ErrorMessage(c.status, dir.path("bad.fli")));
  }
  // The same movie undamaged plays, and without its ring frame it plays its one pass.
  for (const Bytes* file : {&good, &no_ring}) {
    TempDir dir;
    dir.write("ok.fli", *file);
    // L1 is what lets the ringless file succeed: with L2 it is the status 22 case above.
    ProgramResult run = RunVistrel({"--headless", "--virtual-clock", dir.path("ok.fli"), "L1"});
    EXPECT_EQ(run.status, 0) << run.out;
  }
}

}  // namespace
}  // namespace vistrel::test
