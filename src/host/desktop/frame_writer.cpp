#include "host/desktop/frame_writer.h"

#include <malloc.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <regex>
#include <system_error>

#include "host/desktop/png_writer.h"
#include "host/display_unavailable.h"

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
  RemoveEarlierRun();
  // A run numbers its frames from 000001, so a log left by an earlier run is started afresh.
  const std::string log = dir_ + "/frames.log";
  log_ = std::fopen(log.c_str(), "w");
  if (!log_) throw DisplayUnavailable("cannot write " + log);
}

FrameWriter::~FrameWriter() {
  if (log_) std::fclose(log_);
}

void FrameWriter::RemoveEarlierRun() {
  // Pictures of an earlier run into the same folder would stand beside this run's as if they
  // were its own; only our own names go, everything else in the folder stays.
  static const std::regex ours("[0-9]{6}\\.png|frames\\.log");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (!std::regex_match(entry.path().filename().string(), ours)) continue;
    std::filesystem::remove(entry.path(), ec);
    if (ec)
      throw DisplayUnavailable("cannot remove " + entry.path().string() + ": " + ec.message());
  }
}

void FrameWriter::write(const Picture& picture, uint64_t time_ns) {
  ++count_;
  char name[32];
  std::snprintf(name, sizeof name, "/%06" PRIu32 ".png", count_);
  std::string error;
  // A picture that cannot be written (a full disk) ends the run: the frames that follow would
  // fail alike, and the log lists only pictures that are on disk.
  if (!WritePng(dir_ + name, picture, error)) {
    std::remove((dir_ + name).c_str());
    throw DisplayUnavailable("cannot write " + dir_ + name + ": " + error);
  }
  // Flushed line by line: a run may end at any point (a break ends the program at once).
  std::fprintf(log_, "%s\n", FrameLogLine(count_, time_ns, picture, crc_(picture)).c_str());
  if (std::fflush(log_) != 0 || std::ferror(log_)) {
    throw DisplayUnavailable("cannot write " + dir_ + "/frames.log: " + std::strerror(errno));
  }
}

}  // namespace vistrel::host
