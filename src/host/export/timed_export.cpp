#include "host/export/timed_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/export/export_interrupt.h"

namespace vistrel::host {

TimedExport::TimedExport(std::string path)
    : path_(std::move(path)), file_(path_), progress_(path_) {}

namespace {

bool AllBlack(const Picture& picture) {
  return std::all_of(picture.rgb.begin(), picture.rgb.end(), [](uint8_t v) { return v == 0; });
}

}  // namespace

void TimedExport::add(const Picture& picture, uint64_t time_ns) {
  if (finished_) return;
  if (skip_black_) {
    if (AllBlack(picture)) return;  // the file's time starts with the first picture it keeps
    skip_black_ = false;
  }
  if (pictures_++ == 0) start_ns_ = time_ns;
  blank_ = false;
  if (has_pending_) {
    if (too_short(pending_ns_, time_ns)) {
      // In the place of the one too short to be seen, and from as near its own time as the
      // frame before allows: never more than kMostEarlyNs early (a run of short pictures would
      // otherwise each start at the time of the one it replaced, up to a frame early). With no
      // frame before, the file's time starts there.
      pending_ = picture;
      pending_ns_ = std::max(pending_ns_, time_ns - kMostEarlyNs);
      if (taken_ == 0) start_ns_ = pending_ns_;
      return;
    }
    take_pending();
  }
  pending_ = picture;
  pending_ns_ = time_ns;
  has_pending_ = true;
  progress_.playing(taken_, double(time_ns - start_ns_) / 1e9);
}

void TimedExport::take_pending() {
  has_pending_ = false;
  try {
    if (take(pending_, pending_ns_)) ++taken_;
  } catch (const ExportFailed&) {
    finished_ = true;
    written_ = false;
    file_.discard();
    progress_.clear();  // the message saying why comes next
    throw;
  }
}

void TimedExport::blank(uint64_t time_ns) {
  // Only the first blank since the last picture counts: its time is where that picture ends.
  if (blank_) return;
  blank_ = true;
  blank_ns_ = time_ns;
}

bool TimedExport::finish(uint64_t now_ns, bool loop) {
  if (finished_) return written_;
  finished_ = true;
  written_ = false;
  // A signal ended the run (as a break): the one who sent it wants no file.
  if (AnyInterrupt()) {
    stop_encoding();
    file_.discard();
    interrupted_ = true;
    progress_.clear();
    std::fprintf(stderr, "vistrel: interrupted: %s was not written\n", path_.c_str());
    return false;
  }
  // A picture from the very end on (a run stopped at its time) was never seen.
  if (has_pending_ && pending_ns_ >= now_ns && taken_ > 0) has_pending_ = false;
  try {
    if (has_pending_) take_pending();
  } catch (const ExportFailed& e) {
    progress_.clear();
    std::fprintf(stderr, "vistrel: %s\n", e.what());
    return false;
  }
  if (taken_ == 0) {
    file_.discard();
    progress_.clear();
    std::fprintf(stderr, "vistrel: nothing was shown, so %s was not written\n", path_.c_str());
    written_ = true;
    return true;
  }
  double seconds = 0;
  try {
    seconds = write(blank_ ? blank_ns_ : now_ns, loop);
    if (!file_.close()) throw std::runtime_error(std::strerror(errno));
  } catch (const ExportInterrupted&) {
    file_.discard();
    interrupted_ = true;
    progress_.clear();
    std::fprintf(stderr, "vistrel: interrupted: %s was not written\n", path_.c_str());
    return false;
  } catch (const std::runtime_error& e) {
    file_.discard();
    progress_.clear();
    std::fprintf(stderr, "vistrel: cannot write %s: %s\n", path_.c_str(), e.what());
    return false;
  }
  progress_.finished(taken_, seconds);
  written_ = true;
  return true;
}

}  // namespace vistrel::host
