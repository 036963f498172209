/*
 * Gathers pictures during the run and encodes them after it. take() spools each one, noting its
 * start and widening the canvas; write() settles when the last one ends, and encode() replays the
 * spool through begin(), frame() and end(). Starts and spooled pictures are matched by index, so
 * both must grow together.
 */
#include "host/encoders/spooled_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/export/export_interrupt.h"

namespace vistrel::host {

namespace {

constexpr uint64_t kMillisecondNs = 1'000'000;

}  // namespace

SpooledExport::SpooledExport(std::string path) : TimedExport(std::move(path)) {}

SpooledExport::~SpooledExport() = default;

uint64_t SpooledExport::ms(uint64_t time_ns) const {
  // Rounds to the nearest millisecond: 1,499,999 ns after the start gives 1, 1,500,000 gives 2. A
  // time before start_ns() would wrap.
  return (time_ns - start_ns() + kMillisecondNs / 2) / kMillisecondNs;
}

bool SpooledExport::too_short(uint64_t from_ns, uint64_t to_ns) const {
  if (least_ms() <= 1) return ms(to_ns) == ms(from_ns);
  return to_ns - from_ns < least_ms() * kMillisecondNs;
}

bool SpooledExport::take(Picture& picture, uint64_t time_ns) {
  if (!starts_ms_.empty() && picture == last_) return false;  // back to the picture already there
  if (!spool_.put(picture)) {
    throw ExportFailed("cannot write " + path() + " (its temporary file): " + std::strerror(errno));
  }
  starts_ms_.push_back(ms(time_ns));
  width_ = std::max(width_, picture.width);
  height_ = std::max(height_, picture.height);
  std::swap(last_, picture);
  return true;
}

// Needs at least one picture taken. With a least of 20, a last start of 990 and an end of 1000,
// the file ends at 1010.
double SpooledExport::write(uint64_t end_ns, bool loop) {
  // The last picture has no next one to give way to: it lasts its least, beyond the end of the
  // run when it must (taken from the one before, it would start early).
  const uint64_t end_ms =
      std::max(ms(std::max(end_ns, start_ns())), starts_ms_.back() + least_ms());
  encode(end_ms, loop);
  return double(end_ms) / 1e3;
}

void SpooledExport::encode(uint64_t end_ms, bool loop) {
  begin(width_, height_, loop);
  Picture canvas;
  canvas.width = width_;
  canvas.height = height_;
  size_t i = 0;
  const bool replayed = spool_.replay([&](const Picture& picture) {
    StopIfInterrupted();
    const size_t left = (width_ - picture.width) / 2, top = (height_ - picture.height) / 2;
    // A full-size picture overwrites every pixel; a smaller one needs the black refill, or the
    // frame before would show around it.
    if (canvas.rgb.empty() || picture.width != width_ || picture.height != height_) {
      canvas.rgb.assign(size_t(width_) * height_ * 3, 0);
    }
    for (size_t y = 0; y < picture.height; ++y) {
      std::copy_n(&picture.rgb[y * picture.width * 3], size_t(picture.width) * 3,
                  &canvas.rgb[((top + y) * width_ + left) * 3]);
    }
    const uint64_t until = i + 1 < starts_ms_.size() ? starts_ms_[i + 1] : end_ms;
    frame(canvas, starts_ms_[i], until);
    ++i;
    progress().encoding(i, starts_ms_.size());
    return true;
  });
  if (!replayed)
    throw std::runtime_error(std::string("its temporary file: ") + std::strerror(errno));
  end(end_ms);
}

}  // namespace vistrel::host
