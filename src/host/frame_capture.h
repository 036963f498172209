#pragma once
// --frames: every changed picture with its time, kept as the flavour keeps them (the desktop
// writes PNG files and frames.log, the page its log lines).
#include <cstdint>

#include "host/picture.h"

namespace vistrel::host {

class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  // True when it wants the pictures with their colour registers and palette (Picture).
  virtual bool takes_indices() const = 0;
  // False when the registers and palette of the pictures that carry them are all it needs (it
  // hashes them, writes no pixels): the display then draws no RGB for those.
  virtual bool takes_rgb() const { return true; }
  // A picture shown from `time_ns` (emulated) on; throws DisplayUnavailable when it cannot be
  // kept.
  virtual void write(const Picture& picture, uint64_t time_ns) = 0;
};

}  // namespace vistrel::host
