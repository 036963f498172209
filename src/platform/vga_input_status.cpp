#include "platform/vga_input_status.h"

namespace vistrel::platform {

void VgaInputStatus::set_timing(uint32_t frames_per_second, uint32_t lines_per_frame,
                                uint32_t blank_lines, uint64_t now_ns) {
  period_ = 1'000'000'000ull / frames_per_second;
  length_ = period_ * 2 / lines_per_frame;
  blank_ = period_ * blank_lines / lines_per_frame;
  origin_ = now_ns;
  last_read_ = now_ns;
  reported_retrace_ = false;
}

bool VgaInputStatus::in_retrace(uint64_t t) const {
  if (t < origin_) return false;
  return (t - origin_) % period_ >= period_ - length_;
}

std::optional<uint64_t> VgaInputStatus::retrace_start_in(uint64_t after, uint64_t upto) const {
  const uint64_t first = origin_ + period_ - length_;
  if (upto < first) return std::nullopt;
  uint64_t start = first + (upto - first) / period_ * period_;
  if (start <= after) return std::nullopt;
  return start;
}

uint64_t VgaInputStatus::next_start_after(uint64_t t) const {
  const uint64_t first = origin_ + period_ - length_;
  if (t < first) return first;
  return first + ((t - first) / period_ + 1) * period_;
}

uint64_t VgaInputStatus::next_field_after(uint64_t t) const {
  // The field after `t` is the one whose retrace began after `t - blank_`.
  return next_start_after(t >= blank_ ? t - blank_ : 0) + blank_;
}

uint64_t VgaInputStatus::next_change(uint64_t t) const {
  if (t < origin_) return origin_ + period_ - length_;
  uint64_t phase = (t - origin_) % period_;
  if (phase < period_ - length_) return t + (period_ - length_ - phase);
  return t + (period_ - phase);
}

uint64_t VgaInputStatus::steady_until(uint64_t t) const {
  if (!signal_) return UINT64_MAX;
  if (reported_retrace_ && !in_retrace(t)) return t;
  return next_change(t);
}

uint8_t VgaInputStatus::read(uint64_t now_ns) {
  bool retrace = false;
  if (signal_) {
    retrace = in_retrace(now_ns);
    if (!retrace && sticky_ && retrace_start_in(last_read_, now_ns).has_value()) {
      // The program slept through this retrace and answers it only now: the beam is taken to
      // be at the start of a retrace at this moment, so that what the program writes in answer
      // (a palette step, a page) is what the field after it shows, as it would have been had it
      // woken in time. Only the real clock sleeps, and only its timing moves.
      origin_ = now_ns - (period_ - length_);
      retrace = true;
    }
  }
  last_read_ = now_ns;
  reported_retrace_ = retrace;
  return retrace ? uint8_t(VERTICAL_RETRACE | DISPLAY_DISABLED) : 0;
}

}  // namespace vistrel::platform
