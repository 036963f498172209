#pragma once
// The pictures already encoded, kept in case the encoding must start again: a run's canvas is
// its first screen until a larger one comes, and the encoder, which needs the size of its
// frames before the first, then takes them all once more on the larger canvas. Each picture is
// kept as what changed from the one before, the way a GIF frame keeps it (the rectangle of the
// changes as LZW-coded indices into a colour table; a palette cycle or a fade changes the
// table and keeps the indices), in an unnamed temporary file; what describes each one stays in
// memory.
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
  struct Entry {
    GifCodedFrame coded;  // without its codes, which are in the file
    bool same = false;    // the picture before it again (nothing to code)
    uint64_t start_ms = 0, end_ms = 0;
    uint64_t at = 0;  // where its codes are in the file, and how many
    uint32_t size = 0;
  };

  std::FILE* file_ = nullptr;
  GifFrameCoder coder_;
  std::vector<Entry> entries_;
  uint64_t bytes_ = 0;
};

}  // namespace vistrel::host
