/*
 * Writes an export's progress line to standard error. Playing and encoding share one timer in
 * due(), and report each line they draw through LineInPlaceShown, so that clear() can have it
 * taken off before other text.
 */
#include "host/export/export_progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "host/line_in_place.h"

namespace vistrel::host {

namespace {

constexpr uint64_t kEveryMs = 200;

// A steady clock: setting the system time neither holds the line back nor hurries it.
uint64_t WallMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

ExportProgress::ExportProgress(std::string path) : path_(std::move(path)), on_(::isatty(2) == 1) {}

bool ExportProgress::due() {
  if (!on_) return false;
  const uint64_t now = WallMs();
  // After a line at 1000 ms, a call at 1199 is dropped and one at 1200 is drawn.
  if (now - last_ms_ < kEveryMs) return false;
  last_ms_ = now;
  return true;
}

void ExportProgress::playing(size_t frames, double seconds) {
  if (!due()) return;
  // The carriage return goes back over the old line, and the closing escape erases what a longer
  // one left.
  std::fprintf(stderr, "\rvistrel: exporting %s: playing, %zu frames, %.1f s\033[K", path_.c_str(),
               frames, seconds);
  std::fflush(stderr);
  LineInPlaceShown();
}

void ExportProgress::encoding(size_t done, size_t total) {
  // The last frame is drawn even when not due, so that the line ends at 100%. due() is also false
  // without a terminal, hence the second test.
  if (!due() && done != total) return;
  if (!on_) return;
  std::fprintf(stderr, "\rvistrel: exporting %s: encoding %zu of %zu (%zu%%)\033[K", path_.c_str(),
               done, total, total ? done * 100 / total : 100);
  std::fflush(stderr);
  LineInPlaceShown();
}

void ExportProgress::finished(size_t frames, double seconds) {
  clear();
  // Without a terminal the line is the run's record of the file.
  std::fprintf(stderr, "vistrel: exported %s: %zu frames, %.1f s\n", path_.c_str(), frames,
               seconds);
  std::fflush(stderr);
}

void ExportProgress::clear() {
  TakeLineInPlaceOff();
}

}  // namespace vistrel::host
