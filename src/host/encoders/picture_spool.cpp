#include "host/encoders/picture_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/export/gif/gif_lzw.h"
#include "host/export/temporary_file.h"

namespace vistrel::host {

namespace {

std::runtime_error SpoolError(int error) {
  return std::runtime_error(std::string("its temporary file: ") + std::strerror(error));
}

}  // namespace

PictureSpool::PictureSpool() {
  file_ = OpenTemporaryFile();
}

PictureSpool::~PictureSpool() {
  std::fclose(file_);
}

void PictureSpool::put(Picture& picture, uint64_t start_ms, uint64_t end_ms) {
  Entry entry;
  entry.start_ms = start_ms;
  entry.end_ms = end_ms;
  entry.same = !coder_.code(picture, entry.coded);
  entry.at = bytes_;
  entry.size = uint32_t(entry.coded.codes.size());
  // Always at the end: a replay reads from elsewhere in the file.
  if (entry.size != 0 &&
      (std::fseek(file_, 0, SEEK_END) != 0 ||
       std::fwrite(entry.coded.codes.data(), 1, entry.size, file_) != entry.size)) {
    throw SpoolError(errno ? errno : EIO);
  }
  bytes_ += entry.size;
  // Given back, not kept: a long run's entries would otherwise hold every frame's codes.
  std::vector<uint8_t>().swap(entry.coded.codes);
  entries_.push_back(std::move(entry));
}

void PictureSpool::replay(
    const std::function<bool(const Picture&, uint64_t start_ms, uint64_t end_ms)>& each) {
  if (std::fflush(file_) != 0) throw SpoolError(errno);
  Picture picture;
  std::vector<uint8_t> codes, indices;
  for (const Entry& entry : entries_) {
    const GifCodedFrame& coded = entry.coded;
    if (!entry.same) {
      codes.resize(entry.size);
      if (std::fseek(file_, long(entry.at), SEEK_SET) != 0 ||
          std::fread(codes.data(), 1, codes.size(), file_) != codes.size()) {
        throw SpoolError(std::ferror(file_) ? errno : EIO);
      }
      const size_t count = size_t(coded.rect_width) * coded.rect_height;
      indices.resize(count);
      if (!LzwDecode(codes.data(), codes.size(), coded.code_size, indices.data(), count)) {
        throw SpoolError(EIO);
      }
      if (coded.whole) {
        picture.width = coded.width;
        picture.height = coded.height;
        picture.rgb.assign(size_t(coded.width) * coded.height * 3, 0);
      }
      // Every table keeps the colours of its entries in use: the coder only fills entries no
      // frame has used yet, or starts a new table.
      const GifTable& table = coder_.table(coded.table);
      for (size_t y = 0; y < coded.rect_height; ++y) {
        const uint8_t* from = &indices[y * coded.rect_width];
        uint8_t* to = &picture.rgb[((coded.top + y) * size_t(picture.width) + coded.left) * 3];
        for (size_t x = 0; x < coded.rect_width; ++x, to += 3) {
          if (int(from[x]) == coded.transparent) continue;
          const uint32_t colour = table.colours[from[x]];
          to[0] = uint8_t(colour >> 16);
          to[1] = uint8_t(colour >> 8);
          to[2] = uint8_t(colour);
        }
      }
    }
    if (!each(picture, entry.start_ms, entry.end_ms)) return;
  }
}

}  // namespace vistrel::host
