#include "host/encoders/picture_spool.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/export/temporary_file.h"

namespace vistrel::host {

namespace {

// Each picture: width, height (16 bits each), the size of its compressed pixels (32 bits),
// then those pixels. The fastest level: the spool is read once, by us.
struct Header {
  uint16_t width, height;
  uint32_t size;
};

}  // namespace

PictureSpool::PictureSpool() {
  file_ = OpenTemporaryFile();
}

PictureSpool::~PictureSpool() {
  std::fclose(file_);
}

bool PictureSpool::put(const Picture& picture) {
  uLongf size = compressBound(uLong(picture.rgb.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, picture.rgb.data(), uLong(picture.rgb.size()), 1) != Z_OK) {
    errno = ENOMEM;
    return false;
  }
  const Header header{picture.width, picture.height, uint32_t(size)};
  if (std::fwrite(&header, sizeof header, 1, file_) != 1 ||
      std::fwrite(packed.data(), 1, size, file_) != size) {
    return false;
  }
  ++count_;
  return true;
}

bool PictureSpool::replay(const std::function<bool(const Picture&)>& each) {
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
  std::vector<uint8_t> packed;
  Picture picture;
  for (uint32_t i = 0; i < count_; ++i) {
    Header header{};
    if (std::fread(&header, sizeof header, 1, file_) != 1) return false;
    packed.resize(header.size);
    if (std::fread(packed.data(), 1, packed.size(), file_) != packed.size()) return false;
    picture.width = header.width;
    picture.height = header.height;
    picture.rgb.resize(size_t(header.width) * header.height * 3);
    uLongf size = uLongf(picture.rgb.size());
    if (uncompress(picture.rgb.data(), &size, packed.data(), uLong(packed.size())) != Z_OK ||
        size != picture.rgb.size()) {
      errno = EIO;
      return false;
    }
    if (!each(picture)) return false;
  }
  return true;
}

}  // namespace vistrel::host
