// make_fuzz_seeds DIR [MOVIE.FLI ...]: the first inputs of the fuzz targets that take no whole
// picture file. DIR/fli_frame gets every frame of movies made by the FLI writer (each chunk
// type, both kinds of first frame) and of the FLI files named; DIR/flc_frame every frame of
// FLC movies smaller and larger than the screens, on each screen and granularity;
// DIR/vsl_frame every frame of VSL movies of both families; DIR/snapshot_writers screens for
// each format; DIR/script_reader gets small scripts; DIR/parameters gets parameter texts.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/flc_writer.h"
#include "lib/fli_writer.h"
#include "lib/vsl_writer.h"

namespace {

using vistrel::tools::Bytes;

void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Write(const std::filesystem::path& path, const std::string& text) {
  Write(path, Bytes(text.begin(), text.end()));
}

// The frames of an FLI file (header of 128 bytes, then frames with their 32-bit sizes).
std::vector<Bytes> Frames(const Bytes& movie) {
  std::vector<Bytes> frames;
  size_t pos = 128;
  while (pos + 16 <= movie.size()) {
    uint32_t size =
        movie[pos] | movie[pos + 1] << 8 | movie[pos + 2] << 16 | uint32_t(movie[pos + 3]) << 24;
    if (size < 16 || size > movie.size() - pos) break;
    frames.emplace_back(movie.begin() + long(pos), movie.begin() + long(pos + size));
    pos += size;
  }
  return frames;
}

std::vector<Bytes> WriterMovies() {
  using namespace vistrel::tools;
  std::vector<FliPicture> pictures(4);
  for (int i = 0; i < 4; ++i) {
    pictures[i].pixels.assign(FLI_PICTURE_BYTES, 0);
    pictures[i].palette.assign(FLI_PALETTE_BYTES, uint8_t(i * 9));
  }
  // Lines and stripes that change from picture to picture; the third picture is all black.
  for (int y = 0; y < FLI_PICTURE_HEIGHT; ++y) {
    for (int x = 0; x < FLI_PICTURE_WIDTH; ++x) {
      pictures[0].pixels[y * FLI_PICTURE_WIDTH + x] = uint8_t((x / 7 + y / 5) & 15);
      pictures[1].pixels[y * FLI_PICTURE_WIDTH + x] =
          y % 40 < 3 ? uint8_t(x) : pictures[0].pixels[y * FLI_PICTURE_WIDTH + x];
      pictures[3].pixels[y * FLI_PICTURE_WIDTH + x] = uint8_t(x * y);
    }
  }
  return {EncodeFli(pictures, 5, FirstFrame::Brun), EncodeFli(pictures, 5, FirstFrame::Copy)};
}

uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// The frames of an FLC file: after the header and the prefix chunk, if any.
std::vector<Bytes> FlcFrames(const Bytes& movie) {
  std::vector<Bytes> frames;
  size_t pos = 128;
  if (pos + 6 <= movie.size() && (movie[pos + 4] | movie[pos + 5] << 8) == 0xF100) {
    pos += Get32(movie, pos);
  }
  while (pos + 16 <= movie.size()) {
    const uint32_t size = Get32(movie, pos);
    if (size < 16 || size > movie.size() - pos) break;
    frames.emplace_back(movie.begin() + long(pos), movie.begin() + long(pos + size));
    pos += size;
  }
  return frames;
}

// Pictures that change from one to the next in rows, stripes and single pixels, and a black one.
std::vector<vistrel::tools::FlcPicture> FlcPictures(int width, int height) {
  std::vector<vistrel::tools::FlcPicture> pictures(4);
  for (int i = 0; i < 4; ++i) {
    auto& p = pictures[i];
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width) * height, 0);
    p.palette.assign(768, uint8_t(i * 13 % 64));
    for (int y = 0; y < height && i != 2; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t v = uint8_t((x / 9 + y / 4) & 31);
        if (i == 1 && y % 17 < 2) v = uint8_t(x);
        if (i == 3 && (x + y) % 11 == 0) v = uint8_t(x * y);
        p.pixels[size_t(y) * width + x] = v;
      }
    }
  }
  return pictures;
}

// FLC frames, each behind the seven bytes that set the scene of the flc_frame target: screen
// and granularity, the movie's width and height, and where in an image page the frame starts.
void FlcSeeds(const std::filesystem::path& dir) {
  using namespace vistrel::tools;
  struct Movie {
    int width, height;
    FlcOptions options;
  };
  FlcOptions copy_lc;
  copy_lc.first = FirstFrame::Copy;
  copy_lc.delta = FlcDelta::Lc;
  copy_lc.color256 = false;
  copy_lc.stamp = true;
  copy_lc.prefix = 20;
  FlcOptions odd;
  odd.pad_even = false;
  const Movie movies[] = {{40, 30, copy_lc}, {41, 25, odd}, {330, 210, {}}, {660, 490, {}}};
  // Screens: 320x200; 640x400 at 16 KiB; 640x480 at 4 KiB; 800x600 at 1 KiB.
  const uint8_t screens[] = {0x00, 0x05, 0x0A, 0x0F};
  int count = 0;
  for (const Movie& m : movies) {
    const Bytes movie = EncodeFlc(FlcPictures(m.width, m.height), m.options);
    for (const Bytes& frame : FlcFrames(movie)) {
      for (uint8_t screen : screens) {
        const uint16_t at = uint16_t(count * 4099 % 16384);
        Bytes seed = {screen,
                      uint8_t(m.width),
                      uint8_t(m.width >> 8),
                      uint8_t(m.height),
                      uint8_t(m.height >> 8),
                      uint8_t(at),
                      uint8_t(at >> 8)};
        seed.insert(seed.end(), frame.begin(), frame.end());
        Write(dir / ("flc" + std::to_string(++count)), seed);
      }
    }
  }
}

// VSL frames of both families, each behind the byte that says which display they find.
void VslSeeds(const std::filesystem::path& dir) {
  using namespace vistrel::tools;
  std::vector<VslPicture> pictures(4);
  for (int i = 0; i < 4; ++i) {
    pictures[i].pixels.assign(64000, 0);
    for (int at = 0; at < 64000; ++at) {
      pictures[i].pixels[at] =
          uint8_t(i == 2 ? (at % 320 < 160 ? 3 : 7) : (at / 641 + i * (at % 7 == 0)));
    }
    pictures[i].palette.assign(768, uint8_t(i * 5));
    pictures[i].time = uint16_t(i * 3);
  }
  int count = 0;
  auto add = [&](const Bytes& movie, uint8_t scene) {
    for (size_t pos = 0; pos + 6 <= movie.size();) {
      const size_t size = movie[pos + 4] | movie[pos + 5] << 8;
      if (pos + 6 + size > movie.size()) break;
      Bytes seed(1 + 6 + size);
      seed[0] = scene;
      std::copy(movie.begin() + long(pos), movie.begin() + long(pos + 6 + size), seed.begin() + 1);
      Write(dir / ("vsl" + std::to_string(++count)), seed);
      pos += 6 + size;
    }
  };
  add(EncodeVsl(pictures, VslFamily::Direct), 0);
  add(EncodeVsl(pictures, VslFamily::Planar), 1);
  std::vector<VslPicture> direct4 = pictures;
  for (size_t i = 2; i < direct4.size(); ++i) {
    direct4[i].kind = i == 2 ? VSL_DELTA4 : VSL_RLL4;
    direct4[i].direct = true;
  }
  add(EncodeVsl(direct4, VslFamily::Planar), 1);
  VslPicture wait;
  wait.kind = VSL_WAIT;
  add(EncodeVsl({pictures[0], wait, pictures[1]}, VslFamily::Direct), 0);
}

// Screens for the snapshot_writers target: the byte choosing format and screen, 768 colour
// values, then the pixels repeated over the screen.
void SnapshotSeeds(const std::filesystem::path& dir) {
  const uint8_t choices[] = {0x00, 0x10, 0x20, 0xCA, 0xDA, 0xEA, 0xCF, 0xE5};
  Bytes pixels;
  for (int run : {1, 2, 3, 63, 64, 65, 129, 300})
    pixels.insert(pixels.end(), size_t(run), uint8_t(run * 3));
  for (int v = 0; v < 256; ++v) pixels.push_back(uint8_t(v));
  int count = 0;
  for (uint8_t choice : choices) {
    Bytes seed = {choice};
    for (int i = 0; i < 768; ++i) seed.push_back(uint8_t(i * 7 + choice));
    seed.insert(seed.end(), pixels.begin(), pixels.begin() + long(pixels.size() >> (count % 3)));
    Write(dir / ("screen" + std::to_string(++count)), seed);
  }
}

// Whole files behind the byte that gives them their extension, for the info target: movies of
// each kind, and scripts naming items that are there and not.
void InfoSeeds(const std::filesystem::path& dir, const std::vector<Bytes>& fli_movies) {
  using namespace vistrel::tools;
  std::filesystem::create_directories(dir);
  auto add = [&dir](const std::string& name, uint8_t kind, const Bytes& file) {
    Bytes seed = {kind};
    seed.insert(seed.end(), file.begin(), file.end());
    Write(dir / name, seed);
  };
  for (size_t i = 0; i < fli_movies.size() && i < 4; ++i)
    add("fli" + std::to_string(i), 0, fli_movies[i]);
  add("flc0", 1, EncodeFlc(FlcPictures(40, 30), {}));
  FlcOptions copy_lc;
  copy_lc.first = FirstFrame::Copy;
  copy_lc.delta = FlcDelta::Lc;
  copy_lc.prefix = 20;
  add("flc1", 1, EncodeFlc(FlcPictures(33, 21), copy_lc));
  std::vector<VslPicture> pictures(2);
  for (auto& p : pictures) {
    p.pixels.assign(64000, 5);
    p.palette.assign(768, 9);
  }
  add("vsl0", 2, EncodeVsl(pictures, VslFamily::Direct));
  add("vsl1", 2, EncodeVsl(pictures, VslFamily::Planar));
  const std::string script = "A.GIF P2\nLOOP 2\nF.FLI L2\nLINK F.TXT\n";
  add("script0", 6, Bytes(script.begin(), script.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIR [MOVIE.FLI ...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const char* sub :
       {"fli_frame", "flc_frame", "vsl_frame", "snapshot_writers", "script_reader", "parameters"}) {
    std::filesystem::create_directories(dir / sub);
  }
  std::vector<Bytes> movies = WriterMovies();
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    movies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int count = 0;
  for (const Bytes& movie : movies) {
    // Every frame of the writer's movies, and at most 40 of each other file: enough kinds.
    int taken = 0;
    for (const Bytes& frame : Frames(movie)) {
      if (&movie - movies.data() >= 2 && ++taken > 40) break;
      Write(dir / "fli_frame" / ("frame" + std::to_string(++count)), frame);
    }
  }
  FlcSeeds(dir / "flc_frame");
  VslSeeds(dir / "vsl_frame");
  SnapshotSeeds(dir / "snapshot_writers");
  InfoSeeds(dir / "info", movies);
  const std::vector<std::string> scripts = {
      "# a show\nA.GIF P2 I1 O1\nB.FLI L2 S2\n",
      "LOOP 3\nPIC.TGA K\nLINK OTHER.TXT\n",
      "LOOP\nX.PCX P\r\nY.GIF H2 R3 X640 Y480\n",
      "LINK FUZZ.TXT\n",
      "\n\n#\n   \t\nFUZZ.TXT\n",
  };
  for (size_t i = 0; i < scripts.size(); ++i) {
    Write(dir / "script_reader" / ("script" + std::to_string(i)), scripts[i]);
  }
  const std::vector<std::string> params = {
      "H2 I1.5 P O3 K L4 S0.5 X640 Y480",
      "HEADER PAUSE FADEIN2 FADEOUT KEEP LOOP2",
      "R9 X1024 Y768 S20",
      "L32768",
      "P999999999999 I-1",
      "X Y S",
  };
  for (size_t i = 0; i < params.size(); ++i) {
    Write(dir / "parameters" / ("params" + std::to_string(i)), params[i]);
  }
  return 0;
}
