#pragma once
// What every export does the same way between the run and its encoder: the newest picture is
// held until the next one shows how long it lasted, and one too short to be a frame of its own
// gives its place and its time to the next; text mode ends the last picture; the file is
// written when the run ends, however it ends, and removed again when that fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/export/export.h"
#include "host/export/export_file.h"
#include "host/export/export_progress.h"
#include "host/picture.h"

namespace vistrel::host {

class TimedExport : public Export {
 public:
  // A picture that takes the place of one too short starts at most this much before its time
  // (with a GIF's rounding to hundredths, at most 10 ms).
  static constexpr uint64_t kMostEarlyNs = 5'000'000;

  // Opens FILE (so that a path that cannot be written is refused before the run); throws
  // DisplayUnavailable when it cannot.
  explicit TimedExport(std::string path);
  TimedExport(const TimedExport&) = delete;
  TimedExport& operator=(const TimedExport&) = delete;

  void add(const Picture& picture, uint64_t time_ns) final;
  void blank(uint64_t time_ns) final;
  bool finish(uint64_t now_ns, bool loop) final;
  bool interrupted() const final { return interrupted_; }
  void keep_leading_black() final { skip_black_ = false; }

 protected:
  // The encoder's side. True when a picture shown from `from_ns` and replaced at `to_ns` is
  // too short to be a frame.
  virtual bool too_short(uint64_t from_ns, uint64_t to_ns) const = 0;
  // The picture shown from `time_ns` on is the next frame (its pixels may be taken). False when
  // it shows nothing new (back to the picture already there); throws ExportFailed when it
  // cannot be kept.
  virtual bool take(Picture& picture, uint64_t time_ns) = 0;
  // Writes the file once the run has ended, the last frame lasting until `end_ns` at least;
  // returns the seconds of the run it covers. Throws std::runtime_error when it cannot, and
  // ExportInterrupted (see StopIfInterrupted) when a signal asks the program to end.
  virtual double write(uint64_t end_ns, bool loop) = 0;

  // Ends what encodes beside the run before the file goes (an export that has nothing of the
  // kind does nothing).
  virtual void stop_encoding() {}

  const std::string& path() const { return path_; }
  // The file being written.
  std::FILE* out() const { return file_.get(); }
  // When the first picture was shown.
  uint64_t start_ns() const { return start_ns_; }
  ExportProgress& progress() { return progress_; }

 private:
  void take_pending();

  std::string path_;
  ExportFile file_;
  ExportProgress progress_;
  Picture pending_;  // the newest picture, a frame once it has lasted long enough
  uint64_t pending_ns_ = 0;
  bool has_pending_ = false;
  uint64_t start_ns_ = 0;
  uint32_t pictures_ = 0;
  size_t taken_ = 0;  // frames taken
  uint64_t blank_ns_ = 0;
  bool blank_ = false;
  bool finished_ = false;
  bool written_ = true;  // what finish() said
  bool interrupted_ = false;
  bool skip_black_ = true;  // no picture taken yet, and those all black are left out
};

}  // namespace vistrel::host
