#pragma once
// --export=FILE.gif: everything the run shows, as one animated GIF. Each picture becomes the
// frame that changes the one before it into it (see gif_frame_coder.h). The file is written
// when the run ends, however it ends: only then are the largest screen (the GIF's screen,
// smaller pictures centred on black), the table most frames share (the global one) and the
// last frame's length known. Until then the frames wait, already compressed, in a temporary
// file.
//
// Delays are in 1/100 s, rounded on the time since the first picture so that they never drift
// from the show. A picture shown for less than 2/100 s is not a frame of its own: most readers
// would show it for 1/10 s and slow the whole show down. The next picture takes its place and
// its time, so the total stays exact.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/export/gif/gif_frame_coder.h"
#include "host/export/timed_export.h"
#include "host/picture.h"

namespace vistrel::host {

class GifExport : public TimedExport {
 public:
  // Opens FILE (so that a path that cannot be written is refused before the run); throws
  // DisplayUnavailable when it cannot.
  explicit GifExport(std::string path);
  ~GifExport() override;
  GifExport(const GifExport&) = delete;
  GifExport& operator=(const GifExport&) = delete;

  uint32_t frames() const { return uint32_t(frames_.size()); }

 private:
  bool too_short(uint64_t from_ns, uint64_t to_ns) const override;
  bool take(Picture& picture, uint64_t time_ns) override;
  double write(uint64_t end_ns, bool loop) override;
  struct Frame {
    uint64_t time_ns;
    GifCodedFrame coded;  // its codes are in the spool
    long data_at;
    size_t data_size;
  };
  uint64_t centiseconds(uint64_t time_ns) const;
  bool write_file(uint64_t end_ns, bool loop);
  bool write_frame(const Frame& frame, uint32_t delay_cs, uint32_t global);

  std::FILE* spool_ = nullptr;
  GifFrameCoder coder_;
  std::vector<Frame> frames_;
  std::vector<uint8_t> indices_, codes_;
  uint16_t width_ = 0, height_ = 0;  // the largest screen so far
};

}  // namespace vistrel::host
