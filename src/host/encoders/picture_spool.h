#pragma once
// The pictures already encoded, kept in case the encoding must start again: a run's canvas is
// its first screen until a larger one comes, and the encoder, which needs the size of its
// frames before the first, then takes them all once more on the larger canvas. Each picture is
// kept as what changed from the one before, in an unnamed temporary file (what describes each
// one stays in memory): a picture whose pixels changed colour alike (a palette cycle, a fade)
// as the pairs of old and new colours; any other the way a GIF frame keeps it, the rectangle
// of the changes as LZW-coded indices into a colour table.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "host/export/gif/gif_frame_coder.h"
#include "host/picture.h"

namespace vistrel::host {

class PictureSpool {
 public:
  // Throws DisplayUnavailable when no temporary file can be made.
  PictureSpool();
  ~PictureSpool();
  PictureSpool(const PictureSpool&) = delete;
  PictureSpool& operator=(const PictureSpool&) = delete;

  // Keeps `picture`, shown from `start_ms` until `end_ms`; its pixels may be taken. Throws
  // std::runtime_error when the temporary file cannot take it.
  void put(Picture& picture, uint64_t start_ms, uint64_t end_ms);
  // Each picture in the order put, with its times; stops when `each` returns false. Throws
  // std::runtime_error when the file cannot be read back.
  void replay(const std::function<bool(const Picture&, uint64_t start_ms, uint64_t end_ms)>& each);
  uint32_t size() const { return uint32_t(entries_.size()); }
  // The bytes the temporary file holds.
  uint64_t bytes() const { return bytes_; }

 private:
  enum class Kind {
    kCoded,       // a GIF frame on the last one coded
    kSame,        // the last one coded again
    kRecoloured,  // the picture before, its colours changed as the pairs say
  };
  struct Entry {
    Kind kind = Kind::kCoded;
    GifCodedFrame coded;  // without its codes, which are in the file
    uint64_t start_ms = 0, end_ms = 0;
    uint64_t at = 0;  // where its codes or pairs are in the file, and how many bytes
    uint32_t size = 0;
  };

  // Writes `bytes` at the end of the file, returning where.
  uint64_t append(const std::vector<uint8_t>& bytes);
  // Puts the frame `coded` with its `codes` on `picture`, the picture coded before it.
  void decode(const GifCodedFrame& coded, const std::vector<uint8_t>& codes,
              std::vector<uint8_t>& indices, Picture& picture) const;

  std::FILE* file_ = nullptr;
  GifFrameCoder coder_;
  std::vector<Entry> entries_;
  uint64_t bytes_ = 0;
  std::vector<uint8_t> last_codes_;  // of the last codes written, at last_at_
  uint64_t last_at_ = 0;
  Picture last_;                // the picture put last
  std::vector<uint8_t> pairs_;  // scratch: a recolouring's pairs
};

}  // namespace vistrel::host
