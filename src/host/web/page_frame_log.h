#pragma once
// Frame capture in the page (log=1): no picture files, only the frames.log lines, appended to
// the page's log element as they come.
#include <cstdint>

#include "host/frame_capture.h"
#include "host/picture_crc.h"

namespace vistrel::host::web {

class PageFrameLog : public FrameCapture {
 public:
  void write(const Picture& picture, uint64_t time_ns) override;

 private:
  uint32_t count_ = 0;
  PictureCrc crc_;
};

}  // namespace vistrel::host::web
