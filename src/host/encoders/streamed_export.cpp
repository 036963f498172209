#include "host/encoders/streamed_export.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "host/export/export_interrupt.h"

namespace vistrel::host {

namespace {

constexpr uint64_t kMillisecondNs = 1'000'000;
// What may wait for the encoder. On the emulated clock the run waits for room at no cost to
// its timing: a few pictures keep the encoder busy. On the real clock a picture that waited
// would be shown late, so the encoder may fall behind by several seconds of a large screen.
constexpr size_t kEmulatedQueueBytes = size_t(4) << 20;
constexpr size_t kRealQueueBytes = size_t(256) << 20;
// How often the end of the run looks at the encoding thread, for a signal and the progress.
constexpr auto kLookEvery = std::chrono::milliseconds(10);

}  // namespace

StreamedExport::StreamedExport(std::string path, bool real_clock)
    : TimedExport(std::move(path)), queue_(real_clock ? kRealQueueBytes : kEmulatedQueueBytes) {}

StreamedExport::~StreamedExport() {
  stop_encoding();
}

void StreamedExport::stop_encoding() {
  given_up_ = true;
  queue_.stop();
  if (encoder_.joinable()) encoder_.join();
}

uint64_t StreamedExport::ms(uint64_t time_ns) const {
  return (time_ns - start_ns() + kMillisecondNs / 2) / kMillisecondNs;
}

bool StreamedExport::too_short(uint64_t from_ns, uint64_t to_ns) const {
  if (least_ms() <= 1) return ms(to_ns) == ms(from_ns);
  return to_ns - from_ns < least_ms() * kMillisecondNs;
}

bool StreamedExport::take(Picture& picture, uint64_t time_ns) {
  throw_if_failed();
  if (holding_ && picture == held_) return false;  // back to the picture already there
  if (holding_) send(ms(time_ns));
  std::swap(held_, picture);
  held_ms_ = ms(time_ns);
  holding_ = true;
  return true;
}

void StreamedExport::send(uint64_t end_ms) {
  if (!encoder_.joinable()) encoder_ = std::thread([this] { encode_all(); });
  TimedPicture item{std::move(held_), held_ms_, end_ms};
  held_ = Picture{};
  holding_ = false;
  if (queue_.push(std::move(item))) ++sent_;
  throw_if_failed();
}

void StreamedExport::throw_if_failed() {
  if (!failed_) return;
  stop_encoding();
  // A write that failed during the run: the run ends now, with the file's status.
  throw ExportFailed("cannot write " + path() + ": " + failure_);
}

double StreamedExport::write(uint64_t end_ns, bool loop) {
  // The last picture has no next one to give way to: it lasts its least, beyond the end of the
  // run when it must (taken from the one before, it would start early).
  const uint64_t end_ms = std::max(ms(std::max(end_ns, start_ns())), held_ms_ + least_ms());
  try {
    send(end_ms);
  } catch (const ExportFailed&) {
    throw std::runtime_error(failure_);
  }
  queue_.close();
  try {
    while (!encoded_all_) {
      progress().encoding(encoded_, sent_);
      StopIfInterrupted();
      std::this_thread::sleep_for(kLookEvery);
    }
  } catch (const ExportInterrupted&) {
    stop_encoding();
    throw;
  }
  encoder_.join();
  if (failed_) throw std::runtime_error(failure_);
  end(end_ms, loop);
  progress().encoding(sent_, sent_);
  return double(end_ms) / 1e3;
}

void StreamedExport::encode_all() {
  // A signal during the run is the run's: it becomes a break, and the run then ends the file.
  // Delivered to the run's thread (and not to the encoder's threads, started from this one),
  // it cuts short the wait it is in there.
  IgnoreInterruptsOnThisThread();
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
  pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
  try {
    while (std::optional<TimedPicture> item = queue_.pop()) {
      if (given_up_) break;
      encode(*item);
      ++encoded_;
    }
  } catch (const std::exception& e) {
    failure_ = e.what();
    failed_ = true;
    queue_.stop();
  }
  encoded_all_ = true;
}

void StreamedExport::encode(TimedPicture& item) {
  Picture& picture = item.picture;
  if (!begun_ || picture.width > canvas_.width || picture.height > canvas_.height) {
    grow(std::max(canvas_.width, picture.width), std::max(canvas_.height, picture.height));
  }
  show(picture, item.start_ms, item.end_ms);
  spool_.put(picture, item.start_ms, item.end_ms);
}

void StreamedExport::grow(uint16_t width, uint16_t height) {
  const bool again = begun_;
  if (begun_) {
    // What the smaller canvas made goes: the file starts over.
    abandon();
    begun_ = false;
    std::FILE* file = out();
    if (std::fflush(file) != 0 || (ftruncate(fileno(file), 0) != 0 && errno != EINVAL)) {
      throw std::runtime_error(std::strerror(errno));
    }
    std::rewind(file);
  }
  canvas_.width = width;
  canvas_.height = height;
  begin(width, height);
  begun_ = true;
  if (!again) return;
  spool_.replay([this](const Picture& picture, uint64_t start_ms, uint64_t end_ms) {
    if (given_up_) return false;
    show(picture, start_ms, end_ms);
    return true;
  });
}

void StreamedExport::show(const Picture& picture, uint64_t start_ms, uint64_t end_ms) {
  if (picture.width == canvas_.width && picture.height == canvas_.height) {
    frame(picture, start_ms, end_ms);
    return;
  }
  const size_t width = canvas_.width;
  const size_t left = (width - picture.width) / 2, top = (canvas_.height - picture.height) / 2;
  canvas_.rgb.assign(width * canvas_.height * 3, 0);
  for (size_t y = 0; y < picture.height; ++y) {
    std::copy_n(&picture.rgb[y * picture.width * 3], size_t(picture.width) * 3,
                &canvas_.rgb[((top + y) * width + left) * 3]);
  }
  frame(canvas_, start_ms, end_ms);
}

}  // namespace vistrel::host
