/*
 * Generates one grey picture and hands it to the writer for the requested format, leaving the
 * writers' other options at their defaults. The three files therefore hold the same pixels and
 * palette.
 */
#include "lib/photo_picture.h"

#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/picture_pattern.h"
#include "lib/tga_writer.h"

namespace vistrel::tools {

std::vector<uint8_t> PhotoPicture(const std::string& format, uint16_t width, uint16_t height) {
  const std::vector<uint8_t> pixels = PhotoPixels(width, height);
  const std::vector<uint8_t> palette = GreyRampPalette();
  if (format == "gif") {
    GifPicture gif;
    gif.width = width;
    gif.height = height;
    gif.global_palette = palette;
    // The empty vector means no local palette, so the frame uses the global one; false means the
    // rows are not interlaced.
    gif.frames.push_back({0, 0, width, height, pixels, {}, false});
    return WriteGif(gif);
  }
  if (format == "pcx") {
    PcxPicture pcx;
    pcx.width = width;
    pcx.height = height;
    pcx.pixels = pixels;
    pcx.palette = palette;
    return WritePcx(pcx);
  }
  if (format == "tga") {
    TgaPicture tga;
    tga.width = width;
    tga.height = height;
    tga.pixels = pixels;
    tga.palette = palette;
    return WriteTga(tga);
  }
  return {};
}

}  // namespace vistrel::tools
