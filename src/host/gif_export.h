#pragma once
// --export=FILE.gif: everything the run shows, as one animated GIF. Fed like the frame writer
// with each changed picture at the retrace that shows it; each becomes a frame, with a local
// colour table when its colours are not those of the first frame. The file is written when the
// run ends, however it ends: only then are the largest screen (the GIF's screen, smaller
// pictures centred on black) and the last frame's length known. Until then the frames wait,
// already compressed, in a temporary file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/gif_palette.h"
#include "host/screen.h"

namespace vistrel::host {

class GifExport {
 public:
  // Opens FILE (so that a path that cannot be written is refused before the run); throws
  // DisplayUnavailable when it cannot.
  explicit GifExport(std::string path);
  ~GifExport();
  GifExport(const GifExport&) = delete;
  GifExport& operator=(const GifExport&) = delete;

  // A picture shown from `time_ns` (emulated) on, different from the one before it.
  void add(const Picture& picture, uint64_t time_ns);
  // Text mode from `time_ns` on: the last picture is gone from the screen.
  void blank(uint64_t time_ns);
  // Writes the file. `now_ns` is the end of the run; `loop`: the show ended by itself, and the
  // GIF plays again and again. Only the first call does anything.
  void finish(uint64_t now_ns, bool loop);

  uint32_t frames() const { return uint32_t(frames_.size()); }

 private:
  struct Frame {
    uint64_t time_ns;
    uint16_t width, height;
    uint32_t table;  // its colour table; table 0 is the GIF's global one
    long data_at;    // its LZW codes in the spool
    size_t data_size;
  };
  bool write_file(uint64_t end_ns, bool loop);
  bool write_frame(const Frame& frame, uint32_t delay_cs);
  void progress(uint64_t time_ns, bool done);

  std::string path_;
  std::FILE* out_ = nullptr;
  std::FILE* spool_ = nullptr;
  GifPalettes palettes_;
  std::vector<Frame> frames_;
  std::vector<uint8_t> indices_, codes_;
  uint16_t width_ = 0, height_ = 0;  // the largest screen so far
  uint64_t blank_ns_ = 0;
  bool blank_ = false;
  bool finished_ = false;
  bool show_progress_ = false;
  uint64_t last_progress_ms_ = 0;
};

}  // namespace vistrel::host
