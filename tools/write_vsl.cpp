// write_vsl [--planar] [--delay=MS] OUT.VSL PICTURE...: turns 320x200 pictures into a VSL movie.
// A picture file holds 64,000 colour indices, top line first, optionally followed by a palette
// of 768 bytes of 8-bit red, green and blue; a picture without one keeps the palette before it
// (the first gets a grey ramp). The direct family (the default) draws on the mode 13h screen;
// --planar draws through the four-plane display. Each frame shows for MS milliseconds (100 by
// default; the direct family rounds it to its 30 ms steps).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "lib/fli_writer.h"
#include "lib/vsl_writer.h"

namespace {

using vistrel::tools::Bytes;

bool ReadFile(const char* path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: write_vsl [--planar] [--delay=MS] OUT.VSL PICTURE...\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vistrel::tools;
  VslFamily family = VslFamily::Direct;
  long delay = 100;
  int arg = 1;
  for (; arg < argc && std::string(argv[arg]).rfind("--", 0) == 0; ++arg) {
    const std::string option = argv[arg];
    if (option == "--planar") {
      family = VslFamily::Planar;
    } else if (option.rfind("--delay=", 0) == 0) {
      delay = std::strtol(option.c_str() + 8, nullptr, 10);
      if (delay < 0 || delay > 65535) return Usage();
    } else {
      return Usage();
    }
  }
  if (argc - arg < 2) return Usage();
  const char* out_path = argv[arg++];

  std::vector<VslPicture> pictures;
  Bytes palette(VSL_PALETTE_BYTES);
  for (int i = 0; i < 256; ++i)
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = uint8_t(i >> 2);
  const long stamp_step = (delay + 15) / 30;
  for (int n = 0; arg < argc; ++arg, ++n) {
    Bytes bytes;
    if (!ReadFile(argv[arg], bytes)) {
      std::fprintf(stderr, "write_vsl: cannot read %s\n", argv[arg]);
      return 1;
    }
    if (bytes.size() != size_t(VSL_PICTURE_BYTES) &&
        bytes.size() != size_t(VSL_PICTURE_BYTES + VSL_PALETTE_BYTES)) {
      std::fprintf(stderr, "write_vsl: %s is not a 320x200 picture (64,000 or 64,768 bytes)\n",
                   argv[arg]);
      return 1;
    }
    if (bytes.size() > size_t(VSL_PICTURE_BYTES)) {
      for (int k = 0; k < VSL_PALETTE_BYTES; ++k) palette[k] = bytes[VSL_PICTURE_BYTES + k] >> 2;
    }
    VslPicture p;
    p.pixels.assign(bytes.begin(), bytes.begin() + VSL_PICTURE_BYTES);
    p.palette = palette;
    p.time = family == VslFamily::Direct ? uint16_t(n * stamp_step) : uint16_t(delay);
    pictures.push_back(std::move(p));
  }
  // The movie ends as soon as its last frame is drawn: a waiting frame after it holds the last
  // picture as long as the others (for the direct family, its stamp gives the last frame its
  // time; the four-plane frames carry theirs).
  VslPicture hold;
  hold.time = uint16_t(family == VslFamily::Direct ? pictures.size() * stamp_step : 0);
  pictures.push_back(hold);
  try {
    if (!WriteBytes(out_path, EncodeVsl(pictures, family))) {
      std::fprintf(stderr, "write_vsl: cannot write %s\n", out_path);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_vsl: %s\n", e.what());
    return 1;
  }
  return 0;
}
