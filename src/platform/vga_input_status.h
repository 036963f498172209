#pragma once
// Input status 1 (3DAh): bit 3 is set while the vertical retrace runs. The retrace comes from the
// clock: each frame period ends with a retrace two scan lines long (70 frames a second of 449
// lines in the VGA modes, 60 of 525 lines in the VESA modes). The beam starts showing the next
// field only when the vertical blank around the retrace is over, some scan lines after the
// retrace began: until then the palette, the start address and memory can still change what
// that field shows. Without a retrace signal (--no-retrace) the bit never changes, but the
// adapter still takes its picture at the same moments.
#include <cstdint>
#include <optional>

namespace vistrel::platform {

class VgaInputStatus {
 public:
  static constexpr uint8_t VERTICAL_RETRACE = 0x08, DISPLAY_DISABLED = 0x01;

  // A mode set restarts the frame timing at `now_ns`. The beam shows the first line of a field
  // `blank_lines` after the retrace before it began.
  void set_timing(uint32_t frames_per_second, uint32_t lines_per_frame, uint32_t blank_lines,
                  uint64_t now_ns);
  void set_signal(bool present) { signal_ = present; }
  // Let a read report a retrace it slept through: with the real clock a polling program may
  // sleep across a whole retrace, and would then wait a frame longer than it should. Such a read
  // moves the frame timing so that the retrace begins at that read.
  void set_sticky(bool sticky) { sticky_ = sticky; }

  uint8_t read(uint64_t now_ns);

  bool in_retrace(uint64_t t) const;
  // The start of the latest retrace that began in (after, upto], if any.
  std::optional<uint64_t> retrace_start_in(uint64_t after, uint64_t upto) const;
  // The start of the first retrace after `t`.
  uint64_t next_start_after(uint64_t t) const;
  // The moment the beam starts showing the first field that begins after `t`.
  uint64_t next_field_after(uint64_t t) const;
  // The next moment after `t` at which bit 3 changes.
  uint64_t next_change(uint64_t t) const;
  // Reads after one at `t` give the same value until this moment (forever without a signal).
  // A read that reported a retrace slept through is not steady: the next one sees the beam as
  // it is, so a poll waiting for the end of that retrace must read again at once rather than
  // sleep towards the next change, which a real sleep overshoots into the next retrace.
  uint64_t steady_until(uint64_t t) const;
  uint64_t period_ns() const { return period_; }
  uint64_t retrace_ns() const { return length_; }
  // From the start of a retrace to the first line of the field after it.
  uint64_t blank_ns() const { return blank_; }

 private:
  uint64_t origin_ = 0;
  uint64_t period_ = 1'000'000'000ull / 70;
  uint64_t length_ = period_ * 2 / 449;
  uint64_t blank_ = period_ * 37 / 449;
  uint64_t last_read_ = 0;
  bool signal_ = true;
  bool sticky_ = false;
  bool reported_retrace_ = false;
};

}  // namespace vistrel::platform
