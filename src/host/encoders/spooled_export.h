#pragma once
// The exports that hand whole pictures to an encoder (WebP, video): each picture at its own
// millisecond since the first one, on a canvas as large as the largest screen of the run
// (smaller pictures centred on black). The pictures wait in a spool until the run ends, when
// that size is known; then the encoder gets them one by one and the file is written.
//
// A picture shown for less than a millisecond (a WebP's: 2/100 s) is not a frame of its own:
// the next one takes its place, from as near its own time as the frame before allows.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/encoders/picture_spool.h"
#include "host/export/timed_export.h"
#include "host/picture.h"

namespace vistrel::host {

class SpooledExport : public TimedExport {
 public:
  // Opens FILE (so that a path that cannot be written is refused before the run); throws
  // DisplayUnavailable when it cannot.
  explicit SpooledExport(std::string path);
  ~SpooledExport() override;
  SpooledExport(const SpooledExport&) = delete;
  SpooledExport& operator=(const SpooledExport&) = delete;

 protected:
  // The encoder's side, called when the run has ended; each throws std::runtime_error when
  // the file cannot be made. First the canvas, then each frame with the milliseconds (since
  // the first picture) it is shown from and until, then the end of the last one.
  virtual void begin(uint16_t width, uint16_t height, bool loop) = 0;
  virtual void frame(const Picture& canvas, uint64_t start_ms, uint64_t end_ms) = 0;
  virtual void end(uint64_t end_ms) = 0;
  // The shortest a frame may last, in milliseconds: a picture shown for less gives its place
  // to the next one.
  virtual uint64_t least_ms() const { return 1; }

 private:
  bool too_short(uint64_t from_ns, uint64_t to_ns) const override;
  bool take(Picture& picture, uint64_t time_ns) override;
  double write(uint64_t end_ns, bool loop) override;
  uint64_t ms(uint64_t time_ns) const;
  void encode(uint64_t end_ms, bool loop);

  PictureSpool spool_;
  std::vector<uint64_t> starts_ms_;  // of each spooled picture
  uint16_t width_ = 0, height_ = 0;  // the largest screen so far
  Picture last_;                     // the picture spooled last
};

}  // namespace vistrel::host
