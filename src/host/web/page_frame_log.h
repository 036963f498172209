#pragma once
// Frame capture in the page (log=1): no picture files, only the frames.log lines, appended to
// the page's log element as they come.
#include <cstdint>

#include "host/frame_capture.h"
#include "host/picture_crc.h"

namespace vistrel::host::web {

class PageFrameLog : public FrameCapture {
 public:
  // The log's CRCs are made from them: a third of the bytes to hash.
  bool takes_indices() const override { return true; }
  // A line holds the picture's CRC, which the registers and palette give alone.
  bool takes_rgb() const override { return false; }
  void write(const Picture& picture, uint64_t time_ns) override;

 private:
  uint32_t count_ = 0;
  PictureCrc crc_;
};

}  // namespace vistrel::host::web
