/*
 * Runs a show, reads its exported animation back through Pillow and matches the two frame by
 * frame. RunExported trims the recorded pictures to those an export keeps; that list then gives
 * ReadWithPillow the sizes to ask for and ExpectFramesOfTheRun the order, checksums and times to
 * compare. Both need the same list, because each frame's results are keyed by the sizes found in
 * it.
 */
#include "e2e/export_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "host/crc32.h"
#include "lib/photo_picture.h"

namespace vistrel::test {

void WriteShowFiles(const TempDir& dir) {
  WriteMovie(dir, "A.FLI", {Picture(10, 20, 30, 0), Picture(40, 20, 30, 1), Picture(40, 50, 30, 2)},
             5);
  dir.write("B.GIF", tools::PhotoPicture("gif", 160, 120));
}

bool Installed(const char* program) {
  return std::filesystem::exists(program);
}

bool HasPillow() {
  return Installed(kPython) && RunProgram(kPython, {"-c", "import PIL"}).status == 0;
}

ReadAnimation ReadWithPillow(const std::string& file, const std::vector<ShownPicture>& shown) {
  std::vector<std::string> args = {VISTREL_SOURCE_DIR "/tests/e2e/animation_frames.py", file};
  std::vector<std::pair<int, int>> sizes;
  for (const ShownPicture& p : shown) {
    // Each size is passed once; the loop below reads one checksum and flag per entry, in this same
    // order.
    if (std::find(sizes.begin(), sizes.end(), std::pair(p.width, p.height)) != sizes.end()) {
      continue;
    }
    sizes.emplace_back(p.width, p.height);
    args.push_back(std::to_string(p.width) + "x" + std::to_string(p.height));
  }
  ProgramResult r = RunProgram(kPython, args);
  EXPECT_EQ(r.status, 0) << r.err;
  ReadAnimation read;
  std::istringstream in(r.out);
  // Stays 0 when the script printed nothing, which leaves the frame list empty.
  size_t count = 0;
  in >> read.width >> read.height >> read.loop >> count;
  for (size_t i = 0; i < count; ++i) {
    ReadFrame f;
    in >> f.ms;
    for (const auto& size : sizes) {
      std::string crc;
      bool black = false;
      in >> crc >> black;
      f.inner[size] = {uint32_t(std::stoul(crc, nullptr, 16)), black};
    }
    if (!in) break;
    read.frames.push_back(f);
  }
  EXPECT_EQ(read.frames.size(), count);
  return read;
}

bool IsAllBlack(const ShownPicture& picture) {
  // Three bytes a pixel, so 192000 zeros for 320x200; only checksums are compared.
  const std::vector<uint8_t> zeros(size_t(picture.width) * picture.height * 3, 0);
  return picture.crc == host::Crc32(zeros.data(), zeros.size());
}

MovieRun RunExported(const TempDir& dir, const std::vector<std::string>& program_args,
                     const std::string& keys) {
  MovieRun run = RunRecorded(dir, program_args, keys);
  const auto first = std::find_if_not(run.shown.begin(), run.shown.end(), IsAllBlack);
  // A run that was black throughout leaves the list empty.
  run.shown.erase(run.shown.begin(), first);
  while (run.shown.size() > 1 && run.shown[1].ms - run.shown[0].ms < 20) {
    // Shown at 100, 112 and 150 ms, the second moves to 107 and replaces the first; the 43 ms gap
    // then ends the loop. The max keeps it from starting before the picture it replaces.
    run.shown[1].ms = std::max(run.shown[0].ms, run.shown[1].ms - 5);
    run.shown.erase(run.shown.begin());
  }
  return run;
}

int ExpectFramesOfTheRun(const ReadAnimation& animation, const std::vector<ShownPicture>& shown,
                         double early_ms, double late_ms) {
  int width = 0, height = 0;
  for (const ShownPicture& p : shown) {
    // Width and height may come from different pictures.
    width = std::max(width, p.width);
    height = std::max(height, p.height);
  }
  EXPECT_EQ(animation.width, width);
  EXPECT_EQ(animation.height, height);
  EXPECT_FALSE(animation.frames.empty());
  int elapsed_ms = 0;
  size_t picture = 0;
  for (size_t i = 0; i < animation.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_GE(animation.frames[i].ms, 20);
    auto inner = [&](size_t p) {
      return animation.frames[i].inner.at({shown[p].width, shown[p].height});
    };
    while (picture < shown.size() && inner(picture).first != shown[picture].crc) {
      // The last picture has no successor, so skipping it is always reported.
      const double lasted =
          picture + 1 < shown.size() ? shown[picture + 1].ms - shown[picture].ms : 1e9;
      EXPECT_LT(lasted, 25.0) << "picture " << picture + 1 << " is missing";
      ++picture;
    }
    if (picture == shown.size()) {
      ADD_FAILURE() << "a picture that was not shown";
      // Also reached when `shown` is empty, before shown[0] is read.
      return elapsed_ms;
    }
    EXPECT_TRUE(inner(picture).second) << "black around the picture";
    // The animation's clock starts at 0 with the first picture kept.
    const double shown_at = shown[picture].ms - shown[0].ms;
    EXPECT_GE(elapsed_ms, shown_at - early_ms) << "started early";
    EXPECT_LE(elapsed_ms, shown_at + late_ms) << "started late";
    elapsed_ms += animation.frames[i].ms;
    ++picture;
  }
  EXPECT_EQ(picture, shown.size()) << "the last picture is the last frame";
  return elapsed_ms;
}

}  // namespace vistrel::test
