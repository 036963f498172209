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

#include "host/export/export.h"
#include "host/export/export_file.h"
#include "host/export/export_progress.h"
#include "host/export/gif_frame_coder.h"
#include "host/screen.h"

namespace vistrel::host {

class GifExport : public Export {
 public:
  // Opens FILE (so that a path that cannot be written is refused before the run); throws
  // DisplayUnavailable when it cannot.
  explicit GifExport(std::string path);
  ~GifExport() override;
  GifExport(const GifExport&) = delete;
  GifExport& operator=(const GifExport&) = delete;

  void add(const Picture& picture, uint64_t time_ns) override;
  void blank(uint64_t time_ns) override;
  bool finish(uint64_t now_ns, bool loop) override;

  uint32_t frames() const { return uint32_t(frames_.size()); }

 private:
  struct Frame {
    uint64_t time_ns;
    GifCodedFrame coded;  // its codes are in the spool
    long data_at;
    size_t data_size;
  };
  uint64_t centiseconds(uint64_t time_ns) const;
  void emit_pending();
  bool write_file(uint64_t end_ns, bool loop);
  bool write_frame(const Frame& frame, uint32_t delay_cs, uint32_t global);
  void discard();
  std::FILE* out() const { return file_.get(); }
  void progress(uint64_t time_ns, bool done);

  std::string path_;
  ExportFile file_;
  std::FILE* spool_ = nullptr;
  GifFrameCoder coder_;
  std::vector<Frame> frames_;
  std::vector<uint8_t> indices_, codes_;
  Picture pending_;  // the newest picture, a frame once it has lasted long enough
  uint64_t pending_ns_ = 0;
  bool has_pending_ = false;
  uint64_t start_ns_ = 0;
  uint32_t pictures_ = 0;
  uint16_t width_ = 0, height_ = 0;  // the largest screen so far
  uint64_t blank_ns_ = 0;
  bool blank_ = false;
  bool finished_ = false;
  bool written_ = true;  // what finish() said
  ExportProgress progress_;
};

}  // namespace vistrel::host
