// The snapshot keys of a stopped movie, through the whole program: the files they leave beside
// the movie, what those files hold, and a movie that plays on afterwards whatever became of
// the snapshot; a full disk ends the program without leaving a truncated file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "control/program_main.h"
#include "e2e/fli_run_support.h"
#include "image/program_fixture.h"
#include "lib/flc_writer.h"
#include "lib/vsl_writer.h"
#include "support/vsl_pictures.h"

namespace vistrel::test {
namespace {

using tools::FliPicture;

std::vector<FliPicture> Pictures() {
  std::vector<FliPicture> pictures;
  for (int i = 0; i < 4; i++) pictures.push_back(Picture(40, 30, 10, i));
  return pictures;
}

// The files of a folder but the movie and the frames folder.
std::set<std::string> Snapshots(const std::string& dir, const std::string& movie = "airplane.fli") {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != movie && name != "frames") names.insert(name);
  }
  return names;
}

// The movie's pictures in the order shown; each follows the one before it, the ring frame
// bringing the first back after the last.
bool PlaysInOrder(const std::string& sequence) {
  for (size_t i = 1; i < sequence.size(); i++) {
    if ((sequence[i - 1] - '0' + 1) % 4 != sequence[i] - '0') return false;
  }
  return true;
}

class SnapshotKeys : public ProgramTest {};

// S stops; T, P and G save the frame on screen; A steps; P and G save the next one; G and P
// again on the same frame write nothing; Enter plays on and Esc ends the show.
TEST_F(SnapshotKeys, SaveTheFrameOnScreen) {
  const std::vector<FliPicture> pictures = Pictures();
  WriteMovie(dir, "airplane.fli", pictures, 7);
  MovieRun run = RunRecorded(dir, {dir.path("airplane.fli"), "L0"},
                             "0.55:S,1.0:T,1.1:P,1.2:G,1.3:A,1.6:P,1.7:G,1.8:G,1.9:P,2.0:Enter,"
                             "2.8:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_EQ(run.result.out, "");

  const std::set<std::string> files = Snapshots(dir.path());
  ASSERT_EQ(files.size(), 5u) << ::testing::PrintToString(files);
  const std::string first = *files.begin();  // AIRPLANn.GIF sorts first
  ASSERT_TRUE(std::regex_match(first, std::regex("AIRPLAN[1-4]\\.GIF"))) << first;
  const int n = first[7] - '0';
  const int next = n % 4 + 1;  // after the last frame comes the ring frame, frame 1 again
  const std::string stem = "AIRPLAN" + std::to_string(n), stem2 = "AIRPLAN" + std::to_string(next);
  EXPECT_EQ(files, (std::set<std::string>{stem + ".GIF", stem + ".PCX", stem + ".TGA",
                                          stem2 + ".GIF", stem2 + ".PCX"}));

  struct Shot {
    std::string file;
    ImageReader reader;
    const FliPicture& picture;
  };
  const Shot shots[] = {{stem + ".TGA", ReadTGA, pictures[n - 1]},
                        {stem + ".PCX", ReadPCX, pictures[n - 1]},
                        {stem + ".GIF", ReadGIF, pictures[n - 1]},
                        {stem2 + ".PCX", ReadPCX, pictures[next - 1]},
                        {stem2 + ".GIF", ReadGIF, pictures[next - 1]}};
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.file);
    ReadResult r = ReadPicture(s.reader, dir.path(s.file));
    ASSERT_EQ(r.code, -1);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 200);
    EXPECT_TRUE(r.pixels == s.picture.pixels);
    EXPECT_EQ(r.palette, s.picture.palette);
  }

  // The TGA's colour map holds 256 entries of blue, green, red and alpha; an alpha of 0 would
  // make readers that honour it (ImageMagick, ffmpeg) show the picture fully transparent.
  const std::vector<uint8_t> tga = dir.read(stem + ".TGA");
  ASSERT_GE(tga.size(), 18u + 1024u);
  int transparent = 0;
  for (int i = 0; i < 256; ++i) transparent += tga[18 + 4 * i + 3] != 255;
  EXPECT_EQ(transparent, 0);

  // The next frame's header, kept aside while the writers used the work buffer, is back: the
  // movie plays on in order.
  std::string sequence = ShownSequence(run.shown, pictures);
  sequence.erase(std::remove(sequence.begin(), sequence.end(), '.'), sequence.end());
  EXPECT_GE(sequence.size(), 10u);
  EXPECT_TRUE(PlaysInOrder(sequence)) << sequence;
}

// An FLC movie of 320x200 in the middle of the 640x480 screen: the snapshot is the whole
// screen, the movie's frame with the margins around it, in the colours of that frame.
TEST_F(SnapshotKeys, FlcSnapshotIsTheWholeScreen) {
  std::vector<tools::FlcPicture> pictures;
  for (const FliPicture& p : Pictures()) pictures.push_back({320, 200, p.pixels, p.palette});
  tools::FlcOptions options;
  options.speed = 100;
  dir.write("tunnel.flc", tools::EncodeFlc(pictures, options));
  MovieRun run =
      RunRecorded(dir, {dir.path("tunnel.flc"), "L0"}, "0.55:S,1.0:P,1.2:A,1.5:G,2.0:Esc");
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  const std::set<std::string> files = Snapshots(dir.path(), "tunnel.flc");
  ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
  std::string gif, pcx;
  for (const std::string& f : files) (f.find(".GIF") != std::string::npos ? gif : pcx) = f;
  ASSERT_TRUE(std::regex_match(gif, std::regex("TUNNEL[1-4]\\.GIF"))) << gif;
  ASSERT_TRUE(std::regex_match(pcx, std::regex("TUNNEL[1-4]\\.PCX"))) << pcx;
  const int n = pcx[6] - '0';
  EXPECT_EQ(gif[6] - '0', n % 4 + 1) << "A stepped one frame";

  struct Shot {
    std::string file;
    ImageReader reader;
    int frame;
  };
  for (const Shot& shot : {Shot{pcx, ReadPCX, n}, Shot{gif, ReadGIF, n % 4 + 1}}) {
    const std::string& file = shot.file;
    const int frame = shot.frame;
    SCOPED_TRACE(file);
    ReadResult r = ReadPicture(shot.reader, dir.path(file));
    ASSERT_EQ(r.code, -1);
    ASSERT_EQ(r.width, 640);
    ASSERT_EQ(r.height, 480);
    std::vector<uint8_t> screen(640 * 480, 0);
    for (int y = 0; y < 200; y++) {
      std::copy_n(pictures[frame - 1].pixels.begin() + y * 320, 320,
                  screen.begin() + (140 + y) * 640 + 160);
    }
    EXPECT_TRUE(r.pixels == screen);
    EXPECT_EQ(r.palette, pictures[frame - 1].palette);
  }
}

// A VSL movie of either family: the snapshot is the 320x200 frame on display with its palette,
// and after it the movie steps on and plays to its end as if nothing had been taken (the
// four-plane display is left for the writers and entered again).
TEST_F(SnapshotKeys, VslSnapshotInBothFamilies) {
  for (tools::VslFamily family : {tools::VslFamily::Direct, tools::VslFamily::Planar}) {
    SCOPED_TRACE(family == tools::VslFamily::Direct ? "direct" : "four-plane");
    TempDir movie_dir;
    std::vector<tools::VslPicture> pictures = VslPictures(6);
    for (size_t i = 0; i < pictures.size(); ++i) {
      pictures[i].palette = VslPalette(int(i));
      pictures[i].time = family == tools::VslFamily::Direct ? uint16_t(7 * i) : 210;
    }
    movie_dir.write("SHOW.VSL", tools::EncodeVsl(pictures, family));
    MovieRun run = RunRecorded(movie_dir, {"SHOW.VSL", "L1"}, "0.5:S,1.0:P,1.2:A,1.5:G,2.0:Enter");
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    std::vector<FliPicture> shown;
    for (const tools::VslPicture& p : pictures) shown.push_back({p.pixels, p.palette});
    std::string sequence = ShownSequence(run.shown, shown);
    // Leaving the four-plane display for the writers switches to the linear layout at once but
    // the start address only at the next retrace: a field in between may show the page in the
    // wrong layout, as it would on the card. Only the order of the frames counts here.
    sequence.erase(std::remove(sequence.begin(), sequence.end(), '.'), sequence.end());
    sequence.erase(std::unique(sequence.begin(), sequence.end()), sequence.end());
    EXPECT_EQ(sequence.substr(0, 5), "01234") << sequence;

    std::string gif, pcx;
    for (const std::string& f : Snapshots(movie_dir.path(), "SHOW.VSL")) {
      (f.find(".GIF") != std::string::npos ? gif : pcx) = f;
    }
    ASSERT_TRUE(std::regex_match(pcx, std::regex("SHOW[1-6]\\.PCX"))) << pcx;
    ASSERT_TRUE(std::regex_match(gif, std::regex("SHOW[1-6]\\.GIF"))) << gif;
    const int n = pcx[4] - '0';
    EXPECT_EQ(gif[4] - '0', n + 1) << "A stepped one frame";
    struct Shot {
      std::string file;
      ImageReader reader;
      int frame;
    };
    for (const Shot& shot : {Shot{pcx, ReadPCX, n}, Shot{gif, ReadGIF, n + 1}}) {
      SCOPED_TRACE(shot.file);
      ReadResult r = ReadPicture(shot.reader, movie_dir.path(shot.file));
      ASSERT_EQ(r.code, -1);
      ASSERT_EQ(r.width, 320);
      ASSERT_EQ(r.height, 200);
      EXPECT_TRUE(r.pixels == pictures[shot.frame - 1].pixels);
      const std::vector<uint8_t>& palette = pictures[shot.frame - 1].palette;
      ASSERT_EQ(r.palette.size(), palette.size());
      // The DAC keeps six bits of each value the movie gives it.
      for (size_t i = 0; i < palette.size(); ++i) ASSERT_EQ(r.palette[i], palette[i] & 0x3F) << i;
    }
  }
}

// A folder that takes no files: the keys write nothing and the movie goes on to its end.
TEST_F(SnapshotKeys, ReadOnlyFolderWritesNothing) {
  WriteMovie(dir, "airplane.fli", Pictures(), 7);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  std::vector<std::string> args = {"--headless", "--virtual-clock",
                                   "--keys=0.55:S,1.0:T,1.1:P,1.2:G,1.5:Enter",
                                   dir.path("airplane.fli"), "L2"};
  std::string binary = VISTREL_BINARY;
  // Permissions do not stop root: the run then goes as the unprivileged user nobody.
  if (geteuid() == 0) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", binary});
    binary = "/usr/bin/setpriv";
    ASSERT_TRUE(std::filesystem::exists(binary)) << "setpriv (util-linux) is needed as root";
  }
  ProgramResult result = RunProgram(binary, args, "/");
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(Snapshots(dir.path()).empty());
}

// A disk that fills during the snapshot: the unfinished file goes, and the program ends with
// the format's code and message naming the snapshot.
TEST(SnapshotDiskFull, RemovesThePartialFileAndEnds) {
  struct Case {
    char key;
    const char* extension;
    int code;
  };
  const Case cases[] = {
      {'T', "TGA", ERR_TGA_EOF}, {'G', "GIF", ERR_GIF_EOF}, {'P', "PCX", ERR_PCX_EOF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    TempDir dir;
    // Half a screen of noise in values of C0h and more: every format takes more than one write
    // (a PCX file of it is larger than one DOS write of 32,767 bytes).
    std::vector<FliPicture> noise;
    for (uint32_t seed : {1u, 2u}) {
      FliPicture p = Picture(40, 30, 10, int(seed));
      const std::vector<uint8_t> grain = NoisePixels(32000, seed);
      for (size_t i = 0; i < grain.size(); i++) p.pixels[i] = uint8_t(0xC0 | grain[i]);
      noise.push_back(p);
    }
    WriteMovie(dir, "airplane.fli", noise, 7);
    ResetProgram();
    // Esc comes late: should the snapshot not fail, the show ends instead of waiting forever.
    TestMachine machine(
        MachineOptions({KeyAt(0.55, 0x1F53), KeyAt(1.0, uint16_t(c.key)), KeyAt(3.0, KEY_ESC)}));
    // The first write goes out; then the disk is full.
    machine.machine().faults().arm_from(platform::FaultKind::Write, 2);
    std::string movie = dir.path("airplane.fli");
    char program[] = "VISTREL", loop[] = "L0";
    char* argv[] = {program, movie.data(), loop, nullptr};
    int status = -1;
    try {
      vistrel::main(3, argv);
    } catch (const ProgramExit& e) {
      status = e.code;
    }
    ResetProgram();
    EXPECT_EQ(status, c.code);
    EXPECT_TRUE(Snapshots(dir.path()).empty());
    const std::string out = machine.console_output();
    const std::string start = "Unexpected End of File: " + dir.path() + "/AIRPLAN";
    const std::string end = std::string(".") + c.extension + "\n";
    EXPECT_EQ(out.size(), start.size() + 1 + end.size()) << out;
    EXPECT_EQ(out.substr(0, start.size()), start) << out;
    EXPECT_TRUE(out.size() > end.size() && out.substr(out.size() - end.size()) == end) << out;
  }
}

}  // namespace
}  // namespace vistrel::test
