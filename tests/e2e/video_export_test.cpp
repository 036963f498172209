// --export=FILE.mp4, .mkv, .webm read back by FFmpeg's own tools: each frame at the time
// --frames gave its picture, a lossless video decoding to exactly those pictures and a lossy one
// close to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

const char* const kFfmpeg = "/usr/bin/ffmpeg";

struct ReadVideo {
  int width = 0, height = 0;
  struct Frame {
    double ms = 0;
    bool exact = false;
    double psnr = 0;
  };
  std::vector<Frame> frames;
};

ReadVideo ReadWithFfmpeg(const TempDir& dir, const std::string& video, int scale) {
  ProgramResult r =
      RunProgram(kPython, {VISTREL_SOURCE_DIR "/tests/e2e/video_frames.py", dir.path(video),
                           dir.path("frames"), std::to_string(scale)});
  EXPECT_EQ(r.status, 0) << r.err;
  ReadVideo read;
  std::istringstream in(r.out);
  size_t count = 0;
  in >> read.width >> read.height >> count;
  for (size_t i = 0; i < count; ++i) {
    ReadVideo::Frame f;
    in >> f.ms >> f.exact >> f.psnr;
    if (!in) break;
    read.frames.push_back(f);
  }
  EXPECT_EQ(read.frames.size(), count);
  return read;
}

class VideoExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPillow() || !Installed(kFfmpeg)) {
      GTEST_SKIP() << "Pillow or ffmpeg is not installed (python3-pil, ffmpeg; run scripts/setup)";
    }
    WriteShowFiles(dir_);
  }

  TempDir dir_;
};

// Every picture is one frame, at the millisecond --frames gave it (from the first one on),
// in every format and quality; the last one may be given again where the run ends. Every
// video keeps the pixels' size by default.
TEST_F(VideoExportRun, EachPictureIsAFrameAtItsOwnTime) {
  struct Case {
    const char* file;
    const char* quality;
    bool exact;
    int scale;
  };
  const Case cases[] = {
      {"show.mp4", "lossy", false, 1},    {"show.mkv", "lossy", false, 1},
      {"show.webm", "lossy", false, 1},   {"show.webm", "lossless", true, 1},
      {"SHOW.WEBM", "lossless", true, 1},
  };
  dir_.write("SHOW.TXT", "A.FLI L2\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.quality);
    MovieRun run = RunExported(dir_, {std::string("--export=") + c.file,
                                      std::string("--export-quality=") + c.quality, "SHOW.TXT"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_GT(run.shown.size(), 4u);
    ReadVideo video = ReadWithFfmpeg(dir_, c.file, c.scale);
    EXPECT_EQ(video.width, 320 * c.scale);
    EXPECT_EQ(video.height, 200 * c.scale);
    ASSERT_GE(video.frames.size(), run.shown.size());
    ASSERT_LE(video.frames.size(), run.shown.size() + 1);
    for (size_t i = 0; i < video.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      if (i < run.shown.size()) {
        EXPECT_NEAR(video.frames[i].ms, run.shown[i].ms - run.shown[0].ms, 1.0);
      }
      if (c.exact) {
        EXPECT_TRUE(video.frames[i].exact) << video.frames[i].psnr << " dB";
      } else {
        EXPECT_GE(video.frames[i].psnr, 40.0);
      }
    }
  }
}

// Browsers show lossless H.264 (RGB) with wrong colours and cannot play FFV1: asked for, it is a
// bad host option that names the ending that works.
TEST_F(VideoExportRun, LosslessIsRefusedWhereBrowsersCannotShowItExactly) {
  for (const char* file : {"show.mp4", "show.mkv"}) {
    SCOPED_TRACE(file);
    ProgramResult r = RunVistrel({"--headless", "--virtual-clock", std::string("--export=") + file,
                                  "--export-quality=lossless", "A.FLI"},
                                 dir_.path());
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("--export-quality=lossless needs --export=FILE ending in .webm"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.path(file)));
  }
}

// A show of two screens is as large as the larger one, the smaller centred on black; the
// scale asked for is the one used, and a lossless video keeps its pixels by default.
TEST_F(VideoExportRun, ScreensOfTwoSizesAndTheScale) {
  struct Case {
    std::vector<std::string> options;
    int scale;
  };
  const Case cases[] = {
      {{"--export-quality=lossless"}, 1},
      {{"--export-quality=lossless", "--export-scale=2"}, 2},
  };
  dir_.write("SHOW.TXT", "A.FLI\nB.GIF P1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--export=show.webm", "SHOW.TXT"});
    MovieRun run = RunExported(dir_, args);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ReadVideo video = ReadWithFfmpeg(dir_, "show.webm", c.scale);
    EXPECT_EQ(video.width, 640 * c.scale);
    EXPECT_EQ(video.height, 480 * c.scale);
    ASSERT_GE(video.frames.size(), run.shown.size());
    ASSERT_LE(video.frames.size(), run.shown.size() + 1);
    for (size_t i = 0; i < video.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_TRUE(video.frames[i].exact) << video.frames[i].psnr << " dB";
      if (i < run.shown.size()) {
        EXPECT_NEAR(video.frames[i].ms, run.shown[i].ms - run.shown[0].ms, 1.0);
      }
    }
  }
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> TopLevelBoxes(const std::vector<uint8_t>& file) {
  std::vector<std::string> boxes;
  for (size_t at = 0; at + 8 <= file.size();) {
    const uint64_t size =
        uint64_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    boxes.emplace_back(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

// The video lasts as long as the run, its last picture held to the end in the stream itself
// (players stop at the stream's last frame, whatever an edit list says), and an MP4's index
// comes before its pictures, so that a browser can play it while it loads.
TEST_F(VideoExportRun, TheStreamLastsAsLongAsTheRunAndAnMp4IsIndexedFirst) {
  const char* const kFfprobe = "/usr/bin/ffprobe";
  if (!Installed(kFfprobe)) GTEST_SKIP() << "ffprobe is not installed (ffmpeg; run scripts/setup)";
  dir_.write("SHOW.TXT", "A.FLI\nB.GIF P5\n");
  for (const char* file : {"show.mp4", "show.mkv", "show.webm"}) {
    SCOPED_TRACE(file);
    MovieRun run =
        RunExported(dir_, {std::string("--export=") + file, "--stop-after=2", "SHOW.TXT"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const double run_ms = 2000 - run.shown[0].ms;
    ProgramResult format = RunProgram(kFfprobe, {"-v", "error", "-show_entries", "format=duration",
                                                 "-of", "csv=p=0", dir_.path(file)});
    ASSERT_EQ(format.status, 0) << format.err;
    EXPECT_NEAR(std::stod(format.out) * 1000, run_ms, 2.0);
    ProgramResult last =
        RunProgram(kFfprobe, {"-v", "error", "-select_streams", "v", "-show_entries",
                              "packet=pts_time", "-of", "csv=p=0", dir_.path(file)});
    ASSERT_EQ(last.status, 0) << last.err;
    std::istringstream times(last.out);
    double pts = 0, latest = 0;
    while (times >> pts) latest = std::max(latest, pts);
    EXPECT_NEAR(latest * 1000, run_ms, 2.0) << "the last picture is in the stream at the end";
    if (std::string(file) == "show.mp4") {
      ProgramResult stream =
          RunProgram(kFfprobe, {"-v", "error", "-select_streams", "v", "-show_entries",
                                "stream=duration", "-of", "csv=p=0", dir_.path(file)});
      EXPECT_NEAR(std::stod(stream.out) * 1000, run_ms, 2.0);
      const std::vector<std::string> boxes = TopLevelBoxes(dir_.read(file));
      const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
      const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
      ASSERT_NE(moov, boxes.end());
      ASSERT_NE(mdat, boxes.end());
      EXPECT_LT(moov, mdat) << "the index first";
    }
  }
}

// The lossy default keeps every picture above 40 dB against --frames, on the demo's whole tunnel
// (640x480, colours meeting everywhere): with the colour at half resolution most of its frames
// fell to 31 dB. Both encoders, each at its own speed and quality settings.
TEST_F(VideoExportRun, LossyVideoKeepsTheTunnelAbove40Db) {
  ASSERT_EQ(RunProgram(std::string(VISTREL_BUILD_DIR) + "/make_demo", {dir_.path()}).status, 0);
  for (const char* file : {"tunnel.mp4", "tunnel.webm"}) {
    SCOPED_TRACE(file);
    MovieRun run = RunExported(dir_, {std::string("--export=") + file, "TUNNEL.FLC"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_GT(run.shown.size(), 90u);
    ASSERT_EQ(run.shown[0].width, 640);
    ReadVideo video = ReadWithFfmpeg(dir_, file, 1);
    EXPECT_EQ(video.width, 640);
    ASSERT_GE(video.frames.size(), run.shown.size());
    for (size_t i = 0; i < video.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_GE(video.frames[i].psnr, 40.0);
    }
  }
}

// The same run gives the same file to the byte, in every container (Matroska's identifiers
// would otherwise be random) and with the encoders' threads.
TEST_F(VideoExportRun, TheSameRunGivesTheSameFile) {
  dir_.write("SHOW.TXT", "A.FLI\nB.GIF P1\n");
  for (const char* file : {"show.mp4", "show.mkv", "show.webm"}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run) {
      ProgramResult r = RunVistrel({"--headless", "--virtual-clock", "--stop-after=1.5",
                                    std::string("--export=") + file, "SHOW.TXT"},
                                   dir_.path());
      ASSERT_EQ(r.status, 0) << r.err;
      if (run == 0) first = dir_.read(file);
    }
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(dir_.read(file) == first);
  }
}

}  // namespace
}  // namespace vistrel::test
