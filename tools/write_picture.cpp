// write_picture FORMAT WIDTH HEIGHT FILE: writes the photo-like test picture as GIF, PCX or TGA
// (run-length, colour-mapped), the same picture the readers' benchmark decodes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/picture_pattern.h"
#include "lib/tga_writer.h"

// Builds one set of 8-bit pixels and hands it, with the same grey palette, to the writer the
// format name selects, so the three formats carry the same picture. The encoded file is held whole
// in memory and written out last. Exit status is 2 for bad usage and 1 for a failed write.
int main(int argc, char** argv) {
  using namespace vistrel::tools;
  if (argc != 5) {
    std::fprintf(stderr, "usage: write_picture gif|pcx|tga WIDTH HEIGHT FILE\n");
    return 2;
  }
  const std::string format = argv[1];
  const uint16_t w = uint16_t(std::atoi(argv[2])), h = uint16_t(std::atoi(argv[3]));
  std::vector<uint8_t> pixels = PhotoPixels(w, h), bytes;
  if (format == "gif") {
    GifPicture p;
    p.width = w;
    p.height = h;
    p.global_palette = GreyRampPalette();
    GifFrame f;
    f.width = w;
    f.height = h;
    f.pixels = pixels;
    p.frames.push_back(f);
    bytes = WriteGif(p);
  } else if (format == "pcx") {
    PcxPicture p;
    p.width = w;
    p.height = h;
    p.pixels = pixels;
    p.palette = GreyRampPalette();
    bytes = WritePcx(p);
  } else if (format == "tga") {
    TgaPicture t;
    t.width = w;
    t.height = h;
    // Type 9 is the run-length form of a colour-mapped TGA, so the pixels stay palette indices and
    // the palette must go with them.
    t.image_type = 9;
    t.pixels = pixels;
    t.palette = GreyRampPalette();
    bytes = WriteTga(t);
  } else {
    // Returning here, before the output is opened, leaves an existing FILE untouched.
    std::fprintf(stderr, "write_picture: unknown format %s\n", argv[1]);
    return 2;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open makes the write above do nothing and also ends in 1 here.
  return out ? 0 : 1;
}
