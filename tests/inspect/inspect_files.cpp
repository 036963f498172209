/*
 * Builds movies and pictures as byte vectors in memory, and runs the program to turn its JSON
 * report into a flat map that tests can look up. The FLI, FLC and VSL makers draw their frames
 * with the two local helpers, whose output depends only on their arguments, then hand them to an
 * encoder; the other makers pass straight through to a library. The functions share no state, so
 * they can be called in any order.
 */
#include "inspect/inspect_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lib/flc_writer.h"
#include "lib/fli_writer.h"
#include "lib/photo_picture.h"
#include "lib/plasma_movie.h"
#include "lib/vsl_writer.h"
#include "support/test_machine.h"

namespace vistrel::test {

namespace {

// A palette of 6-bit values that differs from the others by `seed`.
std::vector<uint8_t> Palette(int seed) {
  std::vector<uint8_t> p(768);
  // The remainder keeps each value within 6 bits. Seeds 0 and 1 differ in every entry, since 13 is
  // not a multiple of 64: entry 0 is 0 for one and 13 for the other.
  for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t((i * 7 + seed * 13) % 64);
  return p;
}

// Bands 16 pixels wide that move with `step`, so every picture differs from the one before.
std::vector<uint8_t> Stripes(int width, int height, int step) {
  std::vector<uint8_t> pixels(size_t(width) * height);
  // Values run from 1 to 50, so index 0 is never drawn. Raising `step` by one changes every pixel,
  // not just the band edges: the top left one goes from 1 to 2.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * width + x] = uint8_t(1 + (x / 16 + y / 8 + step) % 50);
  return pixels;
}

}  // namespace

std::vector<uint8_t> ThreePictureFli(bool ring) {
  std::vector<tools::FliPicture> pictures(3);
  for (int i = 0; i < 3; ++i) {
    pictures[size_t(i)].pixels = Stripes(320, 200, i);
    pictures[size_t(i)].palette = Palette(i == 2 ? 1 : 0);
  }
  return tools::EncodeFli(pictures, 5, tools::FirstFrame::Brun, ring);
}

std::vector<uint8_t> FourPictureFlc() {
  std::vector<tools::FlcPicture> pictures(4);
  for (int i = 0; i < 4; ++i) {
    pictures[size_t(i)] = {64, 48, Stripes(64, 48, i), Palette(i == 3 ? 1 : 0)};
  }
  tools::FlcOptions options;
  options.speed = 40;
  return tools::EncodeFlc(pictures, options);
}

std::vector<uint8_t> ThreePictureVsl(bool planar) {
  std::vector<tools::VslPicture> pictures(3);
  // The direct family stamps its frames in 30 ms; the four-plane one gives each its delay.
  const uint16_t stamps[] = {0, 2, 5};
  // Both arrays describe the same timing. Stamps 0, 2 and 5 times 30 ms are 0, 60 and 150 ms;
  // delays of 60 and 90 ms add up to the same starts. Change them together.
  const uint16_t delays[] = {60, 90, 0};
  for (int i = 0; i < 3; ++i) {
    pictures[size_t(i)].pixels = Stripes(320, 200, i);
    // Only the first picture carries a palette; the later ones pass an empty one.
    pictures[size_t(i)].palette = i == 0 ? Palette(0) : std::vector<uint8_t>{};
    pictures[size_t(i)].time = planar ? delays[i] : stamps[i];
  }
  return tools::EncodeVsl(pictures, planar ? tools::VslFamily::Planar : tools::VslFamily::Direct);
}

std::vector<uint8_t> Picture(const std::string& format) {
  return tools::PhotoPicture(format, 100, 60);
}

std::vector<uint8_t> Picture(const std::string& format, uint16_t width, uint16_t height) {
  return tools::PhotoPicture(format, width, height);
}

std::vector<uint8_t> PlasmaMovie(int frames, int width, int height) {
  return tools::PlasmaFlc(frames, width, height);
}

JsonRun InfoJsonRun(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> all = {"--info", "--json"};
  all.insert(all.end(), args.begin(), args.end());
  const ProgramResult run = RunVistrel(all, cwd);
  JsonRun result;
  // Status and raw output are filled in before parsing, so a caller still has them when the
  // document is not valid JSON.
  result.status = run.status;
  result.raw = run.out;
  TempDir dir;
  dir.write("out.json", run.out);
  // Python's own JSON reader checks the document and flattens it.
  const ProgramResult flat =
      RunProgram("/usr/bin/python3", {"-c",
                                      "import json, sys\n"
                                      "def walk(path, v):\n"
                                      "    if isinstance(v, dict):\n"
                                      "        for k, x in v.items(): walk(path + [k], x)\n"
                                      "    elif isinstance(v, list):\n"
                                      "        for i, x in enumerate(v): walk(path + [str(i)], x)\n"
                                      "    else: print('.'.join(path) + '=' + json.dumps(v))\n"
                                      "walk([], json.load(open(sys.argv[1])))\n",
                                      dir.path("out.json")});
  // Malformed or empty output makes json.load raise, Python exits with a failing status, and
  // `fields` stays empty.
  if (flat.status != 0) return result;
  result.valid = true;
  std::istringstream lines(flat.out);
  for (std::string line; std::getline(lines, line);) {
    // Splitting at the first '=' keeps any later one in the value: {"a":[5,"x=y"]} gives a.0 as 5
    // and a.1 as "x=y", quotes included. Line breaks inside strings arrive escaped by json.dumps,
    // so a value never spans lines. Empty objects and lists leave no field.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) result.fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return result;
}

std::string CorpusDir() {
  const char* corpus = std::getenv("VISTREL_CORPUS");
  // A std::string must not be built from a null pointer, hence the test; callers cannot tell an
  // unset variable from an empty one.
  return corpus != nullptr ? corpus : "";
}

}  // namespace vistrel::test
