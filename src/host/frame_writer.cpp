#include "host/frame_writer.h"

#include <malloc.h>

#include <cinttypes>
#include <filesystem>
#include <system_error>

#include "host/display_unavailable.h"
#include "host/png_writer.h"

namespace vistrel::host {

FrameWriter::FrameWriter(std::string dir) : dir_(std::move(dir)) {
  // Each PNG takes and gives back a few hundred KiB of compressor state. From the C library's
  // own mapped blocks that is fresh zeroed pages every frame, about half of a capture's time;
  // kept in the heap, the same memory serves every frame.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) throw DisplayUnavailable("cannot create " + dir_ + ": " + ec.message());
  // A run numbers its frames from 000001, so a log left by an earlier run is started afresh.
  const std::string log = dir_ + "/frames.log";
  log_ = std::fopen(log.c_str(), "w");
  if (!log_) throw DisplayUnavailable("cannot write " + log);
}

FrameWriter::~FrameWriter() {
  if (log_) std::fclose(log_);
}

void FrameWriter::write(const Picture& picture, uint64_t time_ns) {
  ++count_;
  char name[32];
  std::snprintf(name, sizeof name, "/%06" PRIu32 ".png", count_);
  std::string error;
  if (!WritePng(dir_ + name, picture, error)) {
    std::fprintf(stderr, "vistrel: cannot write %s%s: %s\n", dir_.c_str(), name, error.c_str());
  }
  // Flushed line by line: a run may end at any point (a break ends the program at once).
  std::fprintf(log_, "%s\n", LogLine(count_, time_ns, picture).c_str());
  std::fflush(log_);
}

}  // namespace vistrel::host
