// The desktop's commands on whole files: --info on a 640x480 FLC of 2,000 frames and on the
// files of VISTREL_CORPUS, and the thumbnail (first picture, fitted, PNG written) of each kind.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/desktop/png_writer.h"
#include "host/options.h"
#include "inspect/inspect_file.h"
#include "inspect/thumbnail.h"
#include "lib/fli_writer.h"
#include "lib/photo_picture.h"
#include "lib/plasma_movie.h"
#include "lib/vsl_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace vistrel;

// The process id in the name keeps runs going on at the same time apart. The lambda runs on the
// first call only, so the folder is made once and later calls return the same path.
const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vistrel-bench-inspect-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Written once per process: the file of each kind.
std::string File(const std::string& name) {
  const fs::path path = Folder() / name;
  // A file already there is returned as it is, so benchmarks that share a name generate it once.
  // Callers ask for their file before the timed loop, which keeps the generating out of the
  // figures. A name that matches no branch below is written as an empty file, so a new kind needs
  // its own branch.
  if (fs::exists(path)) return path.string();
  tools::Bytes bytes;
  if (name == "PLASMA2000.FLC") {
    bytes = tools::PlasmaFlc(2000);
  } else if (name == "PLASMA.FLC") {
    bytes = tools::PlasmaFlc(10);
  } else if (name == "BIG.FLC") {
    bytes = tools::PlasmaFlc(10, 1024, 768);
  } else if (name == "BIG.GIF") {
    bytes = tools::PhotoPicture("gif", 1024, 768);
  } else if (name == "SHOW.TXT") {
    // A script's thumbnail is its first item's: one name not there, then the FLC.
    File("PLASMA.FLC");
    // The script gives PLASMA.FLC without a folder; the call above has put that file next to it.
    const std::string text = "NOTHERE.GIF\nPLASMA.FLC L2\n";
    bytes.assign(text.begin(), text.end());
  } else if (name == "A.FLI" || name == "A.VSL" || name == "D.VSL") {
    // FLI and both VSL families are built from the same ten 320x200 pictures, so their thumbnail
    // times can be compared.
    std::vector<tools::FliPicture> fli(10);
    std::vector<tools::VslPicture> vsl(10);
    for (int i = 0; i < 10; ++i) {
      fli[size_t(i)].pixels.assign(64000, 0);
      // Row / 4 plus column / 16, moved on by 3 a picture, gives blocks of 16x4 equal pixels. The
      // highest value, at the last pixel of picture 9, is 49 + 27 + 19 = 95, so the byte does not
      // wrap.
      for (int p = 0; p < 64000; ++p)
        fli[size_t(i)].pixels[size_t(p)] = uint8_t(p / 320 / 4 + i * 3 + p % 320 / 16);
      fli[size_t(i)].palette.assign(768, uint8_t(i));
      vsl[size_t(i)].pixels = fli[size_t(i)].pixels;
      vsl[size_t(i)].palette = fli[size_t(i)].palette;
      vsl[size_t(i)].time = uint16_t(i);
    }
    bytes = name == "A.FLI"   ? tools::EncodeFli(fli, 5)
            : name == "A.VSL" ? tools::EncodeVsl(vsl, tools::VslFamily::Planar)
                              : tools::EncodeVsl(vsl, tools::VslFamily::Direct);
  } else if (name == "P.GIF" || name == "P.PCX" || name == "P.TGA") {
    bytes = tools::PhotoPicture(name == "P.GIF"   ? "gif"
                                : name == "P.PCX" ? "pcx"
                                                  : "tga",
                                640, 480);
  }
  tools::WriteBytes(path.string(), bytes);
  return path.string();
}

host::Options Defaults() {
  return {};
}

void BM_InfoFlc2000Frames(benchmark::State& state) {
  const std::string path = File("PLASMA2000.FLC");
  for (auto _ : state) {
    const inspect::FileReport report = inspect::InspectFile(path, Defaults());
    // A report that stopped early would look fast, so any other frame count makes the result an
    // error.
    if (report.frames != 2000) state.SkipWithError("not every frame was read");
  }
}
BENCHMARK(BM_InfoFlc2000Frames)->Unit(benchmark::kMillisecond);

void BM_InfoCorpus(benchmark::State& state) {
  const char* corpus = std::getenv("VISTREL_CORPUS");
  if (corpus == nullptr) {
    state.SkipWithError("VISTREL_CORPUS is not set");
    return;
  }
  std::vector<std::string> files;
  // All three folders must exist under the corpus, since directory_iterator throws on a missing
  // one. Their subfolders are not descended into.
  for (const char* folder : {"movies", "pictures", "malformed"})
    for (const auto& entry : fs::directory_iterator(fs::path(corpus) / folder))
      files.push_back(entry.path().string());
  // One iteration goes through the whole corpus; divide its time by the "files" counter for the
  // mean per file.
  for (auto _ : state)
    for (const std::string& file : files)
      benchmark::DoNotOptimize(inspect::InspectFile(file, Defaults()));
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_InfoCorpus)->Unit(benchmark::kMillisecond);

// The whole thumbnail: first picture, fitted to 256 x 192, written as PNG.
void BM_Thumbnail(benchmark::State& state, const char* name) {
  const std::string path = File(name);
  const std::string out = (Folder() / "thumb.png").string();
  for (auto _ : state) {
    host::Picture picture;
    // SkipWithError only marks the run as failed, so the loop has to be left by hand.
    if (inspect::FirstPicture(path, Defaults(), picture).status != 0 || picture.width == 0) {
      state.SkipWithError("no picture");
      break;
    }
    std::string error;
    host::WritePng(out, inspect::FitFourByThree(picture, 256), error);
  }
}
BENCHMARK_CAPTURE(BM_Thumbnail, FLC_640x480, "PLASMA.FLC")->Unit(benchmark::kMillisecond);
// The same kind of movie with 200 times the frames: set against the one above, it shows whether
// the first picture's cost grows with the file's length.
BENCHMARK_CAPTURE(BM_Thumbnail, FLC_640x480_2000_frames, "PLASMA2000.FLC")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, FLI, "A.FLI")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, VSL_direct, "D.VSL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, VSL_four_plane, "A.VSL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, GIF_640x480, "P.GIF")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, PCX_640x480, "P.PCX")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, TGA_640x480, "P.TGA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, script, "SHOW.TXT")->Unit(benchmark::kMillisecond);
// Larger than DOS memory holds: read a second time with EMS.
BENCHMARK_CAPTURE(BM_Thumbnail, FLC_1024x768, "BIG.FLC")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Thumbnail, GIF_1024x768, "BIG.GIF")->Unit(benchmark::kMillisecond);

// The fit alone: a 640x480 screen averaged down to 256 x 192.
void BM_FitFourByThree(benchmark::State& state) {
  host::Picture screen;
  screen.width = 640;
  screen.height = 480;
  screen.rgb.resize(640 * 480 * 3);
  // The values repeat every 251 bytes, which does not divide the 1920 bytes of a row, so
  // neighbouring rows differ.
  for (size_t i = 0; i < screen.rgb.size(); ++i) screen.rgb[i] = uint8_t(i * 7 % 251);
  for (auto _ : state) benchmark::DoNotOptimize(inspect::FitFourByThree(screen, 256));
}
BENCHMARK(BM_FitFourByThree)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the folder can be removed after the last
// benchmark. If none of those run needed a file, Folder() makes it here just before it goes.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Folder());
  return 0;
}
