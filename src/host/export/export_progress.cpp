/*
 * Keeps one status line current on a terminal, dropping updates that follow the last one too
 * closely.
 */
#include "host/export/export_progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace vistrel::host {

namespace {

constexpr uint64_t kEveryMs = 200;

uint64_t WallMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

ExportProgress::ExportProgress(std::string path) : path_(std::move(path)), on_(::isatty(2) == 1) {}

void ExportProgress::show(size_t frames, double seconds, bool done) {
  if (!on_) return;
  const uint64_t now = WallMs();
  // The final update passes at any time, so its count and newline are not lost; another one 150 ms
  // after the last is dropped.
  if (!done && now - last_ms_ < kEveryMs) return;
  last_ms_ = now;
  std::fprintf(stderr, "\rvistrel: %s %s: %zu frames, %.1f s\033[K%s",
               done ? "exported" : "exporting", path_.c_str(), frames, seconds, done ? "\n" : "");
  std::fflush(stderr);
}

}  // namespace vistrel::host
