#include "host/frame_writer.h"

#include <malloc.h>

#include <cinttypes>
#include <filesystem>
#include <system_error>

#include "host/crc32.h"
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

std::string FrameWriter::LogLine(uint32_t number, uint64_t time_ns, const Picture& picture) {
  const uint64_t us = (time_ns + 500) / 1000;
  char line[96];
  std::snprintf(line, sizeof line, "%06" PRIu32 " %" PRIu64 ".%03" PRIu64 " %u %u %08" PRIx32,
                number, us / 1000, us % 1000, unsigned(picture.width), unsigned(picture.height),
                Crc32(picture.rgb.data(), picture.rgb.size()));
  return line;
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
