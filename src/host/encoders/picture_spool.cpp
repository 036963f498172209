#include "host/encoders/picture_spool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/export/gif/colour_slots.h"
#include "host/export/gif/gif_lzw.h"
#include "host/export/temporary_file.h"

namespace vistrel::host {

namespace {

std::runtime_error SpoolError(int error) {
  return std::runtime_error(std::string("its temporary file: ") + std::strerror(error));
}

uint32_t ColourAt(const uint8_t* p) {
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void PutColour(uint8_t* p, uint32_t colour) {
  p[0] = uint8_t(colour >> 16);
  p[1] = uint8_t(colour >> 8);
  p[2] = uint8_t(colour);
}

// True when every pixel of `before` that had one colour has one colour in `now` (no more than a
// display's 256 colours before): `pairs` then holds each old colour and its new one, three
// bytes each. Pictures of a movie give up at their first pixel that breaks it.
bool FindRecolouring(const Picture& before, const Picture& now, std::vector<uint8_t>& pairs) {
  ColourSlots slots;
  std::array<uint32_t, 256> from{}, into{};
  size_t count = 0;
  for (size_t i = 0; i < now.rgb.size(); i += 3) {
    const uint32_t was = ColourAt(&before.rgb[i]), is = ColourAt(&now.rgb[i]);
    const int k = slots.find(was);
    if (k >= 0) {
      if (into[size_t(k)] != is) return false;
      continue;
    }
    if (count == from.size()) return false;
    slots.add(was, uint8_t(count));
    from[count] = was;
    into[count++] = is;
  }
  pairs.resize(count * 6);
  for (size_t k = 0; k < count; ++k) {
    PutColour(&pairs[k * 6], from[k]);
    PutColour(&pairs[k * 6 + 3], into[k]);
  }
  return true;
}

// Gives each pixel of `picture` the new colour of its old one, as `pairs` says.
bool Recolour(Picture& picture, const std::vector<uint8_t>& pairs) {
  ColourSlots slots;
  std::array<uint32_t, 256> to{};
  const size_t count = std::min<size_t>(pairs.size() / 6, to.size());
  for (size_t k = 0; k < count; ++k) {
    slots.add(ColourAt(&pairs[k * 6]), uint8_t(k));
    to[k] = ColourAt(&pairs[k * 6 + 3]);
  }
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    const int k = slots.find(ColourAt(&picture.rgb[i]));
    if (k < 0) return false;
    PutColour(&picture.rgb[i], to[size_t(k)]);
  }
  return true;
}

}  // namespace

PictureSpool::PictureSpool() {
  file_ = OpenTemporaryFile();
}

PictureSpool::~PictureSpool() {
  std::fclose(file_);
}

uint64_t PictureSpool::append(const std::vector<uint8_t>& bytes) {
  const uint64_t at = bytes_;
  // Always at the end: a replay reads from elsewhere in the file.
  if (!bytes.empty() && (std::fseek(file_, 0, SEEK_END) != 0 ||
                         std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())) {
    throw SpoolError(errno ? errno : EIO);
  }
  bytes_ += bytes.size();
  return at;
}

void PictureSpool::put(Picture& picture, uint64_t start_ms, uint64_t end_ms) {
  Entry entry;
  entry.start_ms = start_ms;
  entry.end_ms = end_ms;
  if (!entries_.empty() && picture.width == last_.width && picture.height == last_.height &&
      FindRecolouring(last_, picture, pairs_)) {
    entry.kind = Kind::kRecoloured;
    entry.size = uint32_t(pairs_.size());
    entry.at = append(pairs_);
    last_.rgb = picture.rgb;
    entries_.push_back(std::move(entry));
    return;
  }
  last_.width = picture.width;
  last_.height = picture.height;
  last_.rgb = picture.rgb;  // before the coder takes the pixels
  if (!coder_.code(picture, entry.coded)) entry.kind = Kind::kSame;
  entry.size = uint32_t(entry.coded.codes.size());
  if (entry.kind == Kind::kSame) {
    // Nothing to read back.
  } else if (entry.coded.codes == last_codes_) {
    // The indices of the frame before, in another table (a fade): its codes serve again.
    entry.at = last_at_;
  } else {
    entry.at = append(entry.coded.codes);
    last_at_ = entry.at;
    std::swap(last_codes_, entry.coded.codes);
  }
  // Given back, not kept: a long run's entries would otherwise hold every frame's codes.
  std::vector<uint8_t>().swap(entry.coded.codes);
  entries_.push_back(std::move(entry));
}

void PictureSpool::replay(
    const std::function<bool(const Picture&, uint64_t start_ms, uint64_t end_ms)>& each) {
  if (std::fflush(file_) != 0) throw SpoolError(errno);
  // The coder's frames change the picture it coded last, which a recoloured one is not.
  Picture coded_last, shown;
  std::vector<uint8_t> bytes, indices;
  for (const Entry& entry : entries_) {
    bytes.resize(entry.size);
    if (!bytes.empty() && (std::fseek(file_, long(entry.at), SEEK_SET) != 0 ||
                           std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size())) {
      throw SpoolError(std::ferror(file_) ? errno : EIO);
    }
    if (entry.kind == Kind::kRecoloured) {
      if (!Recolour(shown, bytes)) throw SpoolError(EIO);
    } else {
      if (entry.kind == Kind::kCoded) decode(entry.coded, bytes, indices, coded_last);
      shown = coded_last;
    }
    if (!each(shown, entry.start_ms, entry.end_ms)) return;
  }
}

void PictureSpool::decode(const GifCodedFrame& coded, const std::vector<uint8_t>& codes,
                          std::vector<uint8_t>& indices, Picture& picture) const {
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
  // Every table keeps the colours of its entries in use: the coder only fills entries no frame
  // has used yet, or starts a new table.
  const GifTable& table = coder_.table(coded.table);
  for (size_t y = 0; y < coded.rect_height; ++y) {
    const uint8_t* from = &indices[y * coded.rect_width];
    uint8_t* to = &picture.rgb[((coded.top + y) * size_t(picture.width) + coded.left) * 3];
    for (size_t x = 0; x < coded.rect_width; ++x, to += 3) {
      if (int(from[x]) != coded.transparent) PutColour(to, table.colours[from[x]]);
    }
  }
}

}  // namespace vistrel::host
