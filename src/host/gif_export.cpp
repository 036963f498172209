#include "host/gif_export.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/display_unavailable.h"
#include "host/gif_lzw.h"

namespace vistrel::host {

namespace {

// Every frame is coded with 8-bit indices, whatever the size of its colour table.
constexpr int kMinCodeSize = 8;
constexpr uint64_t kCentisecondNs = 10'000'000;
constexpr uint32_t kMaxDelay = 0xFFFF;
constexpr uint64_t kProgressEveryMs = 200;

void Put16(std::FILE* f, uint32_t value) {
  std::fputc(int(value & 0xFF), f);
  std::fputc(int(value >> 8 & 0xFF), f);
}

// The size field of a colour table: it holds 2 << field entries.
int TableField(size_t colours) {
  int field = 0;
  while ((size_t(2) << field) < colours) ++field;
  return field;
}

void PutTable(std::FILE* f, const std::vector<uint32_t>& table) {
  const size_t entries = size_t(2) << TableField(table.size());
  for (size_t i = 0; i < entries; ++i) {
    const uint32_t colour = i < table.size() ? table[i] : 0;
    std::fputc(int(colour >> 16), f);
    std::fputc(int(colour >> 8 & 0xFF), f);
    std::fputc(int(colour & 0xFF), f);
  }
}

// The codes in sub-blocks of at most 255 bytes, then the empty block that ends them.
void PutSubBlocks(std::FILE* f, const std::vector<uint8_t>& codes) {
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - at);
    std::fputc(int(n), f);
    std::fwrite(codes.data() + at, 1, n, f);
  }
  std::fputc(0, f);
}

uint64_t WallMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

GifExport::GifExport(std::string path) : path_(std::move(path)) {
  out_ = std::fopen(path_.c_str(), "wb");
  if (!out_) throw DisplayUnavailable("cannot write " + path_ + ": " + std::strerror(errno));
  spool_ = std::tmpfile();
  if (!spool_) {
    std::fclose(out_);
    throw DisplayUnavailable(std::string("cannot make a temporary file: ") + std::strerror(errno));
  }
  show_progress_ = ::isatty(2) == 1;
}

GifExport::~GifExport() {
  // Never finished: the run never started (the window could not be opened, say).
  if (out_) {
    std::fclose(out_);
    if (!finished_) std::remove(path_.c_str());
  }
  if (spool_) std::fclose(spool_);
}

void GifExport::add(const Picture& picture, uint64_t time_ns) {
  if (finished_) return;
  Frame frame{time_ns, picture.width, picture.height, 0, 0, 0};
  frame.table = palettes_.index(picture, indices_);
  codes_ = LzwEncode(indices_.data(), indices_.size(), kMinCodeSize);
  std::fseek(spool_, 0, SEEK_END);
  frame.data_at = std::ftell(spool_);
  frame.data_size = codes_.size();
  std::fwrite(codes_.data(), 1, codes_.size(), spool_);
  frames_.push_back(frame);
  width_ = std::max(width_, picture.width);
  height_ = std::max(height_, picture.height);
  blank_ = false;
  progress(time_ns, false);
}

void GifExport::blank(uint64_t time_ns) {
  if (blank_) return;
  blank_ = true;
  blank_ns_ = time_ns;
}

void GifExport::finish(uint64_t now_ns, bool loop) {
  if (finished_) return;
  finished_ = true;
  if (frames_.empty()) {
    std::fclose(out_);
    out_ = nullptr;
    std::remove(path_.c_str());
    std::fprintf(stderr, "vistrel: nothing was shown, so %s was not written\n", path_.c_str());
    return;
  }
  const uint64_t end_ns = std::max(blank_ ? blank_ns_ : now_ns, frames_.back().time_ns);
  const bool written = write_file(end_ns, loop);
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (!written || !closed) {
    std::fprintf(stderr, "vistrel: cannot write %s\n", path_.c_str());
    return;
  }
  progress(end_ns, true);
}

bool GifExport::write_file(uint64_t end_ns, bool loop) {
  if (std::ferror(spool_)) return false;
  std::fputs("GIF89a", out_);
  Put16(out_, width_);
  Put16(out_, height_);
  // A global table, 8 bits per primary, not sorted; the background is black.
  std::fputc(0x80 | 0x70 | TableField(palettes_.table(0).size()), out_);
  std::fputc(palettes_.black(0), out_);
  std::fputc(0, out_);
  PutTable(out_, palettes_.table(0));
  if (loop) {
    std::fputs("\x21\xFF\x0BNETSCAPE2.0\x03\x01", out_);
    Put16(out_, 0);  // again and again
    std::fputc(0, out_);
  }
  // Each frame lasts from its own time to the next one's, both rounded to 1/100 s on the time
  // since the first frame: the rounding never adds up, so the GIF never drifts from the show.
  const uint64_t start_ns = frames_.front().time_ns;
  auto centiseconds = [start_ns](uint64_t t) {
    return (t - start_ns + kCentisecondNs / 2) / kCentisecondNs;
  };
  for (size_t i = 0; i < frames_.size(); ++i) {
    const uint64_t until = i + 1 < frames_.size() ? frames_[i + 1].time_ns : end_ns;
    uint64_t delay = centiseconds(until) - centiseconds(frames_[i].time_ns);
    // A delay has 16 bits; a longer hold shows the same picture again.
    for (; delay > kMaxDelay; delay -= kMaxDelay) {
      if (!write_frame(frames_[i], kMaxDelay)) return false;
    }
    if (!write_frame(frames_[i], uint32_t(delay))) return false;
  }
  std::fputc(0x3B, out_);
  return std::ferror(out_) == 0;
}

bool GifExport::write_frame(const Frame& frame, uint32_t delay_cs) {
  // Graphic control: left in place, no transparency.
  std::fputs("\x21\xF9\x04\x04", out_);
  Put16(out_, delay_cs);
  std::fputc(0, out_);
  std::fputc(0, out_);
  // Every frame covers the whole screen, so nothing of an earlier frame shows around it.
  std::fputc(0x2C, out_);
  Put16(out_, 0);
  Put16(out_, 0);
  Put16(out_, width_);
  Put16(out_, height_);
  if (frame.table == 0) {
    std::fputc(0, out_);
  } else {
    std::fputc(0x80 | TableField(palettes_.table(frame.table).size()), out_);
    PutTable(out_, palettes_.table(frame.table));
  }
  std::fputc(kMinCodeSize, out_);

  codes_.resize(frame.data_size);
  if (std::fseek(spool_, frame.data_at, SEEK_SET) != 0 ||
      std::fread(codes_.data(), 1, codes_.size(), spool_) != codes_.size()) {
    return false;
  }
  if (frame.width != width_ || frame.height != height_) {
    // A smaller screen: its picture in the middle of a black one.
    indices_.resize(size_t(frame.width) * frame.height);
    if (!LzwDecode(codes_.data(), codes_.size(), kMinCodeSize, indices_.data(), indices_.size())) {
      return false;
    }
    std::vector<uint8_t> screen(size_t(width_) * height_, palettes_.black(frame.table));
    const size_t left = (width_ - frame.width) / 2, top = (height_ - frame.height) / 2;
    for (size_t y = 0; y < frame.height; ++y) {
      std::copy_n(&indices_[y * frame.width], frame.width, &screen[(top + y) * width_ + left]);
    }
    codes_ = LzwEncode(screen.data(), screen.size(), kMinCodeSize);
  }
  PutSubBlocks(out_, codes_);
  return true;
}

void GifExport::progress(uint64_t time_ns, bool done) {
  if (!show_progress_) return;
  const uint64_t now = WallMs();
  if (!done && now - last_progress_ms_ < kProgressEveryMs) return;
  last_progress_ms_ = now;
  const double seconds = double(time_ns - frames_.front().time_ns) / 1e9;
  std::fprintf(stderr, "\rvistrel: %s %s: %zu frames, %.1f s\033[K%s",
               done ? "exported" : "exporting", path_.c_str(), frames_.size(), seconds,
               done ? "\n" : "");
  std::fflush(stderr);
}

}  // namespace vistrel::host
