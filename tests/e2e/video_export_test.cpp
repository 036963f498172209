// --export=FILE.mp4, .mkv, .webm read back by FFmpeg's own tools: each frame at the time
// --frames gave its picture, a lossless video decoding to exactly those pictures and a lossy one
// close to them.
#include <gtest/gtest.h>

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
// in every format and quality.
TEST_F(VideoExportRun, EachPictureIsAFrameAtItsOwnTime) {
  struct Case {
    const char* file;
    const char* quality;
    bool exact;
  };
  const Case cases[] = {
      {"show.mp4", "lossy", false},   {"show.mkv", "lossy", false},
      {"show.webm", "lossy", false},  {"show.mp4", "lossless", true},
      {"show.mkv", "lossless", true}, {"show.webm", "lossless", true},
      {"SHOW.MP4", "lossless", true},
  };
  // The movie's pictures are 320x200: their pixels are doubled by default.
  dir_.write("SHOW.TXT", "A.FLI L2\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.quality);
    MovieRun run = RunRecorded(dir_, {std::string("--export=") + c.file,
                                      std::string("--export-quality=") + c.quality, "SHOW.TXT"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_GT(run.shown.size(), 4u);
    ReadVideo video = ReadWithFfmpeg(dir_, c.file, 2);
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 400);
    ASSERT_EQ(video.frames.size(), run.shown.size());
    for (size_t i = 0; i < video.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_NEAR(video.frames[i].ms, run.shown[i].ms - run.shown[0].ms, 1.0);
      if (c.exact) {
        EXPECT_TRUE(video.frames[i].exact) << video.frames[i].psnr << " dB";
      } else {
        EXPECT_GE(video.frames[i].psnr, 40.0);
      }
    }
  }
}

// A show of two screens is as large as the larger one, the smaller centred on black; the
// scale asked for is the one used, and a 640x480 screen keeps its pixels by default.
TEST_F(VideoExportRun, ScreensOfTwoSizesAndTheScale) {
  struct Case {
    std::vector<std::string> options;
    int scale;
  };
  const Case cases[] = {
      {{"--export-quality=lossless"}, 1},
      {{"--export-quality=lossless", "--export-scale=3"}, 3},
  };
  dir_.write("SHOW.TXT", "A.FLI\nB.GIF P1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--export=show.mkv", "SHOW.TXT"});
    MovieRun run = RunRecorded(dir_, args);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ReadVideo video = ReadWithFfmpeg(dir_, "show.mkv", c.scale);
    EXPECT_EQ(video.width, 640 * c.scale);
    EXPECT_EQ(video.height, 480 * c.scale);
    ASSERT_EQ(video.frames.size(), run.shown.size());
    for (size_t i = 0; i < video.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_TRUE(video.frames[i].exact) << video.frames[i].psnr << " dB";
      EXPECT_NEAR(video.frames[i].ms, run.shown[i].ms - run.shown[0].ms, 1.0);
    }
  }
}

}  // namespace
}  // namespace vistrel::test
