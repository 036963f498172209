// --frames through the whole program: a folder used before keeps only this run's pictures, and a
// write that fails (a full disk) ends the run with the status of a folder that cannot be
// written, its log listing only what is on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "lib/gif_writer.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

namespace fs = std::filesystem;

// A 64x48 picture of noise, whose screen compresses badly: its PNG is some kilobytes, where the
// black screen before it takes a few hundred bytes.
std::vector<uint8_t> NoisePicture() {
  tools::GifPicture gif;
  gif.width = 64;
  gif.height = 48;
  gif.global_palette.resize(768);
  for (int i = 0; i < 768; ++i) gif.global_palette[i] = uint8_t(i * 7);
  tools::GifFrame f;
  f.width = 64;
  f.height = 48;
  uint32_t seed = 7;
  for (int i = 0; i < 64 * 48; ++i) {
    seed = seed * 1103515245u + 12345u;
    f.pixels.push_back(uint8_t(seed >> 16));
  }
  gif.frames.push_back(f);
  return tools::WriteGif(gif);
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::vector<std::string> LogLines(const std::string& dir) {
  std::vector<std::string> lines;
  std::ifstream in(dir + "/frames.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FramesFolder, AnEarlierRunsPicturesAndLogGoOtherFilesStay) {
  TempDir dir;
  dir.write("A.GIF", NoisePicture());
  dir.write("out/000001.png", std::string("old"));
  dir.write("out/000999.png", std::string("old"));
  dir.write("out/frames.log", std::string("000999 1.000 320 200 00000000\n"));
  dir.write("out/notes.txt", std::string("mine"));
  dir.write("out/1234567.png", std::string("not a name of ours"));
  ProgramResult run = RunVistrel(
      {"--headless", "--virtual-clock", "--frames=" + dir.path("out"), "A.GIF", "P1"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> log = LogLines(dir.path("out"));
  ASSERT_FALSE(log.empty());
  std::set<std::string> want = {"frames.log", "notes.txt", "1234567.png"};
  for (size_t i = 1; i <= log.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%06zu.png", i);
    want.insert(name);
  }
  EXPECT_EQ(Names(dir.path("out")), want);
  EXPECT_EQ(log.back().substr(0, 6),
            std::string(6 - std::to_string(log.size()).size(), '0') + std::to_string(log.size()));
}

// The file size limit stands for a full disk: a write past it fails with EFBIG (the signal it
// would raise is ignored, as an inherited disposition).
TEST(FramesFolder, AFailedWriteEndsTheRunAndTheLogListsOnlyWhatIsOnDisk) {
  TempDir dir;
  dir.write("A.GIF", NoisePicture());
  const std::string command = "trap '' XFSZ; ulimit -f 2; exec '" VISTREL_BINARY
                              "' --headless --virtual-clock --frames=out A.GIF I1 P1";
  ProgramResult run = RunProgram("/bin/sh", {"-c", command}, dir.path());
  EXPECT_EQ(run.status, 69) << "the README's status for a --frames folder that cannot be written";
  EXPECT_NE(run.err.find("vistrel: cannot write"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("\n"), run.err.size() - 1) << "one line, not one per frame: " << run.err;
  const std::vector<std::string> log = LogLines(dir.path("out"));
  std::set<std::string> pictures = Names(dir.path("out"));
  pictures.erase("frames.log");
  EXPECT_EQ(pictures.size(), log.size());
  for (const std::string& line : log) {
    const std::string png = line.substr(0, 6) + ".png";
    EXPECT_TRUE(pictures.count(png)) << "listed but not on disk: " << png;
  }
}

}  // namespace
}  // namespace vistrel::test
