#pragma once
// The exports that hand whole pictures to an encoder (WebP, video): each picture at its own
// millisecond since the first one, on a canvas as large as the largest screen of the run
// (smaller pictures centred on black). The pictures go to the encoder on a thread of its own
// while the run plays, so that the end of the run leaves little to do. The canvas is the first
// screen until a larger one comes; the encoding then starts again on the larger canvas, from
// the pictures kept so far in a spool (see picture_spool.h), so that the file is the same as if
// the largest size had been known from the start.
//
// A picture shown for less than a millisecond (a WebP's: 2/100 s) is not a frame of its own:
// the next one takes its place, from as near its own time as the frame before allows.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/encoders/picture_queue.h"
#include "host/encoders/picture_spool.h"
#include "host/export/timed_export.h"
#include "host/picture.h"

namespace vistrel::host {

class StreamedExport : public TimedExport {
 public:
  // Opens FILE (so that a path that cannot be written is refused before the run); throws
  // DisplayUnavailable when it cannot. `real_clock`: the run plays in real time, and its
  // pictures must not wait for the encoder while there is memory for them.
  StreamedExport(std::string path, bool real_clock);
  ~StreamedExport() override;
  StreamedExport(const StreamedExport&) = delete;
  StreamedExport& operator=(const StreamedExport&) = delete;

 protected:
  // The encoder's side, called on the encoding thread (end() once the run has ended); each
  // throws std::runtime_error when the file cannot be made. First the canvas, then each frame
  // with the milliseconds (since the first picture) it is shown from and until, then the end
  // of the last one and whether the file plays again and again. abandon() drops what begin()
  // made, for a larger canvas: the file is then emptied and begin() comes again.
  virtual void begin(uint16_t width, uint16_t height) = 0;
  virtual void frame(const Picture& canvas, uint64_t start_ms, uint64_t end_ms) = 0;
  virtual void end(uint64_t end_ms, bool loop) = 0;
  virtual void abandon() = 0;
  // The shortest a frame may last, in milliseconds: a picture shown for less gives its place
  // to the next one.
  virtual uint64_t least_ms() const { return 1; }
  // Ends the encoding thread, whatever it was doing: the writer's destructor calls it first,
  // as the thread uses what the writer holds.
  void stop_encoding() final;

 private:
  bool too_short(uint64_t from_ns, uint64_t to_ns) const override;
  bool take(Picture& picture, uint64_t time_ns) override;
  double write(uint64_t end_ns, bool loop) override;
  uint64_t ms(uint64_t time_ns) const;
  void send(uint64_t end_ms);
  void throw_if_failed();
  void encode_all();
  void encode(TimedPicture& item);
  void grow(uint16_t width, uint16_t height);
  void show(const Picture& picture, uint64_t start_ms, uint64_t end_ms);

  PictureQueue queue_;
  std::thread encoder_;
  std::atomic<bool> given_up_{false};  // the encoding thread stops at its next picture
  std::atomic<bool> failed_{false};
  std::atomic<size_t> encoded_{0};        // frames the encoder has taken
  std::atomic<bool> encoded_all_{false};  // the encoding thread has ended
  std::string failure_;                   // why the encoding thread stopped, written before failed_
  // The run's side: the newest picture taken, sent once the next one says until when.
  Picture held_;
  uint64_t held_ms_ = 0;
  bool holding_ = false;
  size_t sent_ = 0;
  // The encoding thread's side.
  PictureSpool spool_;
  Picture canvas_;
  bool begun_ = false;
};

}  // namespace vistrel::host
