// make_fuzz_seeds DIR [MOVIE.FLI ...]: the first inputs of the fuzz targets that take no whole
// picture file. DIR/fli_frame gets every frame of movies made by the FLI writer (each chunk
// type, both kinds of first frame) and of the FLI files named; DIR/script_reader gets small
// scripts; DIR/parameters gets parameter texts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/fli_writer.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIR [MOVIE.FLI ...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const char* sub : {"fli_frame", "script_reader", "parameters"}) {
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
