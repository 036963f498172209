#pragma once
// Frame capture (--frames=DIR): every changed picture becomes DIR/NNNNNN.png (numbered from
// 000001) and a line "NNNNNN TIME_MS WIDTH HEIGHT CRC32" of DIR/frames.log, TIME_MS being the
// emulated time the beam started showing it, in milliseconds with three decimals, and CRC32
// eight lower-case hex digits over the RGB24 bytes, top row first.
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/frame_capture.h"
#include "host/frame_log_line.h"
#include "host/picture.h"
#include "host/picture_crc.h"

namespace vistrel::host {

class FrameWriter : public FrameCapture {
 public:
  // Creates DIR, removes an earlier run's pictures and log from it and starts a new frames.log;
  // throws DisplayUnavailable when it cannot.
  explicit FrameWriter(std::string dir);
  ~FrameWriter() override;
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // The log's CRCs are made from them, as the page's are (the PNG is written from the RGB).
  bool takes_indices() const override { return true; }
  // Throws DisplayUnavailable when the picture or its log line cannot be written.
  void write(const Picture& picture, uint64_t time_ns) override;
  uint32_t frames_written() const { return count_; }

  // The frames.log line of one frame, without its newline.
  static std::string LogLine(uint32_t number, uint64_t time_ns, const Picture& picture) {
    return FrameLogLine(number, time_ns, picture);
  }

 private:
  // Removes NNNNNN.png and frames.log left in the folder by an earlier run.
  void RemoveEarlierRun();

  std::string dir_;
  std::FILE* log_ = nullptr;
  uint32_t count_ = 0;
  PictureCrc crc_;
};

}  // namespace vistrel::host
