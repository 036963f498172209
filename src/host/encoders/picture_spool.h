#pragma once
// The pictures of a run waiting, compressed, in a temporary file until the run ends: an encoder
// needs the size of its frames before the first one, and the largest screen of a run is known
// only at its end.
#include <cstdint>
#include <cstdio>
#include <functional>

#include "host/picture.h"

namespace vistrel::host {

class PictureSpool {
 public:
  // Throws DisplayUnavailable when no temporary file can be made.
  PictureSpool();
  ~PictureSpool();
  PictureSpool(const PictureSpool&) = delete;
  PictureSpool& operator=(const PictureSpool&) = delete;

  // False when the temporary file cannot take it (errno says why).
  bool put(const Picture& picture);
  // Each picture in the order put; stops and returns false when `each` does, or when the file
  // cannot be read back.
  bool replay(const std::function<bool(const Picture&)>& each);
  uint32_t size() const { return count_; }

 private:
  std::FILE* file_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace vistrel::host
