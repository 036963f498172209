#include "host/export/gif/gif_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/export/export_interrupt.h"
#include "host/export/gif/gif_lzw.h"
#include "host/export/temporary_file.h"

namespace vistrel::host {

namespace {

constexpr uint64_t kCentisecondNs = 10'000'000;
constexpr uint32_t kMaxDelay = 0xFFFF;
// Readers show shorter delays as 1/10 s.
constexpr uint64_t kMinDelay = 2;

void Put16(std::FILE* f, uint32_t value) {
  std::fputc(int(value & 0xFF), f);
  std::fputc(int(value >> 8 & 0xFF), f);
}

void PutTable(std::FILE* f, const GifTable& table, size_t entries) {
  for (size_t i = 0; i < entries; ++i) {
    const uint32_t colour = table.colours[i];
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

}  // namespace

GifExport::GifExport(std::string path) : TimedExport(std::move(path)) {
  spool_ = OpenTemporaryFile();
}

GifExport::~GifExport() {
  if (spool_) std::fclose(spool_);
}

uint64_t GifExport::centiseconds(uint64_t time_ns) const {
  return (time_ns - start_ns() + kCentisecondNs / 2) / kCentisecondNs;
}

bool GifExport::too_short(uint64_t from_ns, uint64_t to_ns) const {
  // Judged on the time it was shown, not on its rounded delay: a picture of one 70 Hz field
  // (14 ms) rounds to 2/100 s about every other time, and would then stay a frame that no
  // reader shows for as long as it was on the screen. A picture shown 2/100 s or longer always
  // rounds to 2 or more on the running total.
  return to_ns - from_ns < kMinDelay * kCentisecondNs;
}

bool GifExport::take(Picture& picture, uint64_t time_ns) {
  Frame frame{time_ns, {}, 0, 0};
  if (!coder_.code(picture, frame.coded)) return false;  // back to the picture already there
  if (std::fseek(spool_, 0, SEEK_END) != 0 || (frame.data_at = std::ftell(spool_)) < 0 ||
      std::fwrite(frame.coded.codes.data(), 1, frame.coded.codes.size(), spool_) !=
          frame.coded.codes.size()) {
    throw ExportFailed("cannot write " + path() + " (its temporary file): " + std::strerror(errno));
  }
  width_ = std::max(width_, frame.coded.width);
  height_ = std::max(height_, frame.coded.height);
  frame.data_size = frame.coded.codes.size();
  // Given back, not emptied (`= {}` keeps the capacity): every frame kept would hold the
  // memory of its codes until the run ends, and the next frame's codes would come from pages
  // never touched before.
  std::vector<uint8_t>().swap(frame.coded.codes);
  frames_.push_back(std::move(frame));
  return true;
}

double GifExport::write(uint64_t end_ns, bool loop) {
  end_ns = std::max(end_ns, frames_.back().time_ns);
  if (!write_file(end_ns, loop)) throw std::runtime_error(std::strerror(errno));
  return double(end_ns - start_ns()) / 1e9;
}

bool GifExport::write_file(uint64_t end_ns, bool loop) {
  if (std::ferror(spool_)) return false;
  // The global table is the one most frames use; the others carry theirs.
  std::vector<uint32_t> users(coder_.tables(), 0);
  for (const Frame& f : frames_) ++users[f.coded.table];
  const uint32_t global = uint32_t(std::max_element(users.begin(), users.end()) - users.begin());
  int global_bits = 1;
  for (const Frame& f : frames_) {
    if (f.coded.table == global) global_bits = std::max(global_bits, f.coded.code_size);
  }

  std::fputs("GIF89a", out());
  Put16(out(), width_);
  Put16(out(), height_);
  // A global table, 8 bits per primary, not sorted.
  std::fputc(0x80 | 0x70 | (global_bits - 1), out());
  std::fputc(0, out());
  std::fputc(0, out());
  PutTable(out(), coder_.table(global), size_t(1) << global_bits);
  if (loop) {
    std::fputs("\x21\xFF\x0BNETSCAPE2.0\x03\x01", out());
    Put16(out(), 0);  // again and again
    std::fputc(0, out());
  }
  std::vector<uint64_t> delays(frames_.size());
  for (size_t i = 0; i < frames_.size(); ++i) {
    const uint64_t until = i + 1 < frames_.size() ? frames_[i + 1].time_ns : end_ns;
    delays[i] = centiseconds(until) - centiseconds(frames_[i].time_ns);
  }
  // The last picture has no next one to give way to: it lasts its least, beyond the end of the
  // run (taken from the one before, it would start up to 2/100 s early).
  delays.back() = std::max(delays.back(), kMinDelay);
  for (size_t i = 0; i < frames_.size(); ++i) {
    StopIfInterrupted();
    uint64_t delay = delays[i];
    // A delay has 16 bits; a longer hold shows the same picture again.
    for (; delay > kMaxDelay; delay -= kMaxDelay) {
      if (!write_frame(frames_[i], kMaxDelay, global)) return false;
    }
    if (!write_frame(frames_[i], uint32_t(delay), global)) return false;
  }
  std::fputc(0x3B, out());
  return std::ferror(out()) == 0;
}

bool GifExport::write_frame(const Frame& frame, uint32_t delay_cs, uint32_t global) {
  const GifCodedFrame& coded = frame.coded;
  // Graphic control: left in place for the next frame to change.
  std::fputs("\x21\xF9\x04", out());
  std::fputc(coded.transparent >= 0 ? 0x05 : 0x04, out());
  Put16(out(), delay_cs);
  std::fputc(coded.transparent >= 0 ? coded.transparent : 0, out());
  std::fputc(0, out());

  const bool whole_screen = coded.whole && (coded.width != width_ || coded.height != height_);
  std::fputc(0x2C, out());
  if (whole_screen) {
    // The first picture of a smaller screen: in the middle of a black one.
    Put16(out(), 0);
    Put16(out(), 0);
    Put16(out(), width_);
    Put16(out(), height_);
  } else {
    Put16(out(), (width_ - coded.width) / 2 + coded.left);
    Put16(out(), (height_ - coded.height) / 2 + coded.top);
    Put16(out(), coded.rect_width);
    Put16(out(), coded.rect_height);
  }
  if (coded.table == global) {
    std::fputc(0, out());
  } else {
    std::fputc(0x80 | (coded.code_size - 1), out());
    PutTable(out(), coder_.table(coded.table), size_t(1) << coded.code_size);
  }
  std::fputc(coded.code_size, out());

  codes_.resize(frame.data_size);
  if (std::fseek(spool_, frame.data_at, SEEK_SET) != 0 ||
      std::fread(codes_.data(), 1, codes_.size(), spool_) != codes_.size()) {
    return false;
  }
  if (whole_screen) {
    indices_.resize(size_t(coded.width) * coded.height);
    if (!LzwDecode(codes_.data(), codes_.size(), coded.code_size, indices_.data(),
                   indices_.size())) {
      return false;
    }
    std::vector<uint8_t> screen(size_t(width_) * height_, coded.black);
    const size_t left = (width_ - coded.width) / 2, top = (height_ - coded.height) / 2;
    for (size_t y = 0; y < coded.height; ++y) {
      std::copy_n(&indices_[y * coded.width], coded.width, &screen[(top + y) * width_ + left]);
    }
    codes_ = LzwEncode(screen.data(), screen.size(), coded.code_size);
  }
  PutSubBlocks(out(), codes_);
  return true;
}

}  // namespace vistrel::host
