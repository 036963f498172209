/*
 * Turns a run of timed pictures into one exported file. A picture is held back until one of a
 * different millisecond arrives or the run ends, then goes to the spool with its start time noted.
 * Since the largest size is known only after the last picture, finish() replays the spool and
 * passes centred canvases of that size to begin(), frame() and end(). Once finished_ is set, by
 * finish() or a failed write, later pictures are ignored.
 */
#include "host/export/spooled_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vistrel::host {

namespace {

constexpr uint64_t kMillisecondNs = 1'000'000;

}  // namespace

SpooledExport::SpooledExport(std::string path)
    : path_(std::move(path)), file_(path_), progress_(path_) {}

SpooledExport::~SpooledExport() = default;

// Rounds to the nearest millisecond since the first picture: 1,499,999 ns gives 1 and 1,500,000
// gives 2. A time before start_ns_ would wrap, being unsigned.
uint64_t SpooledExport::ms(uint64_t time_ns) const {
  return (time_ns - start_ns_ + kMillisecondNs / 2) / kMillisecondNs;
}

void SpooledExport::add(const Picture& picture, uint64_t time_ns) {
  if (finished_) return;
  if (pictures_++ == 0) start_ns_ = time_ns;
  blank_ = false;
  if (has_pending_) {
    if (ms(time_ns) == ms(pending_ns_)) {
      pending_ = picture;  // in the place and from the time of the one too short to be seen
      return;
    }
    spool_pending();
  }
  pending_ = picture;
  pending_ns_ = time_ns;
  has_pending_ = true;
  progress_.show(starts_ms_.size(), double(time_ns - start_ns_) / 1e9, false);
}

void SpooledExport::spool_pending() {
  has_pending_ = false;
  if (!starts_ms_.empty() && pending_ == last_) return;  // back to the picture already there
  if (!spool_.put(pending_)) {
    // Saved first, since discard() may change errno.
    const int error = errno;
    finished_ = true;
    written_ = false;
    file_.discard();
    throw ExportFailed("cannot write " + path_ + " (its temporary file): " + std::strerror(error));
  }
  starts_ms_.push_back(ms(pending_ns_));
  width_ = std::max(width_, pending_.width);
  height_ = std::max(height_, pending_.height);
  // Saves a copy: what pending_ gets back is overwritten by add() before it is read.
  std::swap(last_, pending_);
}

void SpooledExport::blank(uint64_t time_ns) {
  // The first blank time counts until add() brings a picture again.
  if (blank_) return;
  blank_ = true;
  blank_ns_ = time_ns;
}

bool SpooledExport::finish(uint64_t now_ns, bool loop) {
  if (finished_) return written_;
  finished_ = true;
  written_ = false;
  // A picture from the very end on (a run stopped at its time) was never seen.
  if (has_pending_ && pending_ns_ >= now_ns && !starts_ms_.empty()) has_pending_ = false;
  try {
    if (has_pending_) spool_pending();
  } catch (const ExportFailed& e) {
    std::fprintf(stderr, "vistrel: %s\n", e.what());
    return false;
  }
  if (starts_ms_.empty()) {
    file_.discard();
    std::fprintf(stderr, "vistrel: nothing was shown, so %s was not written\n", path_.c_str());
    written_ = true;
    return true;
  }
  // The last picture lasts at least a millisecond.
  const uint64_t end_ms =
      std::max(ms(std::max(blank_ ? blank_ns_ : now_ns, start_ns_)), starts_ms_.back() + 1);
  try {
    encode(end_ms, loop);
    if (!file_.close()) throw std::runtime_error(std::strerror(errno));
  } catch (const std::runtime_error& e) {
    file_.discard();
    std::fprintf(stderr, "vistrel: cannot write %s: %s\n", path_.c_str(), e.what());
    return false;
  }
  progress_.show(starts_ms_.size(), double(end_ms) / 1e3, true);
  written_ = true;
  return true;
}

void SpooledExport::encode(uint64_t end_ms, bool loop) {
  begin(width_, height_, loop);
  Picture canvas;
  canvas.width = width_;
  canvas.height = height_;
  size_t i = 0;
  const bool replayed = spool_.replay([&](const Picture& picture) {
    // A 300 wide picture on a 400 wide canvas starts at column 50; neither difference is negative,
    // as width_ and height_ are the maxima.
    const size_t left = (width_ - picture.width) / 2, top = (height_ - picture.height) / 2;
    // A full-size picture covers every pixel, so only smaller ones need the black ground.
    if (canvas.rgb.empty() || picture.width != width_ || picture.height != height_) {
      canvas.rgb.assign(size_t(width_) * height_ * 3, 0);
    }
    for (size_t y = 0; y < picture.height; ++y) {
      std::copy_n(&picture.rgb[y * picture.width * 3], size_t(picture.width) * 3,
                  &canvas.rgb[((top + y) * width_ + left) * 3]);
    }
    // The spool and starts_ms_ hold the same pictures in the same order, so i finds the start of
    // each.
    const uint64_t until = i + 1 < starts_ms_.size() ? starts_ms_[i + 1] : end_ms;
    frame(canvas, starts_ms_[i], until);
    ++i;
    progress_.show(i, double(starts_ms_[i - 1]) / 1e3, false);
    return true;
  });
  if (!replayed)
    throw std::runtime_error(std::string("its temporary file: ") + std::strerror(errno));
  end(end_ms);
}

}  // namespace vistrel::host
