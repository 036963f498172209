#pragma once
// Stands in for the video BIOS's mode calls on a test machine and records the modes set, so a
// test can see whether the text screen was given back.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc.h"

namespace vistrel::test {

struct VideoBiosRecorder {
  std::vector<uint8_t> modes_set;
  uint8_t mode = 0x03;

  explicit VideoBiosRecorder(platform::Pc& pc) {
    pc.set_interrupt(0x10, [this](platform::Regs& r) {
      if (r.ah() == 0x00) {
        mode = r.al() & 0x7F;
        modes_set.push_back(mode);
      } else if (r.ah() == 0x0F) {
        r.ax = uint16_t(0x5000 | mode);
        r.set_bh(0);
      }
    });
  }
};

}  // namespace vistrel::test
