#pragma once
// A bare emulated PC with a scripted keyboard, mouse driver, tick count and PIT, for checking
// the exact BIOS and driver calls the control keys and the timer make.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "control/program_state.h"
#include "input/control_keys.h"
#include "platform/pc.h"

namespace vistrel::test {

struct FakeBios {
  platform::Pc pc;
  std::deque<uint16_t> keys;  // the BIOS keyboard buffer
  bool mouse_driver = true;
  int left_count = 0, right_count = 0;  // presses the driver has counted since its last report
  int mouse_calls = 0, keyboard_calls = 0;
  std::deque<uint16_t> tick_reads;  // what successive INT 1Ah 00h calls answer in DX
  uint16_t pit_count = 0;           // the count channel 0 holds when latched
  bool latched = false, high_next = false;

  FakeBios() {
    pc.set_interrupt(0x16, [this](platform::Regs& r) {
      ++keyboard_calls;
      if (r.ah() == 0x01) {
        r.zero = keys.empty();
        r.ax = keys.empty() ? 0 : keys.front();
      } else if (r.ah() == 0x00) {
        if (keys.empty()) {
          ADD_FAILURE() << "a key was taken from an empty buffer";
          return;
        }
        r.ax = keys.front();
        keys.pop_front();
      }
    });
    pc.set_interrupt(0x33, [this](platform::Regs& r) {
      ++mouse_calls;
      if (!mouse_driver) return;
      if (r.ax == 0x0000) {
        r.ax = 0xFFFF;
        r.bx = 2;
      } else if (r.ax == 0x0005) {
        int& count = r.bx == 0 ? left_count : right_count;
        r.bx = uint16_t(count);
        count = 0;
      }
    });
    pc.set_interrupt(0x1A, [this](platform::Regs& r) {
      if (r.ah() != 0x00 || tick_reads.empty()) {
        ADD_FAILURE() << "unexpected time-of-day call";
        return;
      }
      r.cx = 0;
      r.dx = tick_reads.front();
      tick_reads.pop_front();
    });
    pc.map_ports(
        0x40, 0x43,
        [this](uint16_t port) -> uint8_t {
          if (port != 0x40 || !latched) {
            ADD_FAILURE() << "PIT read without a latch";
            return 0;
          }
          uint8_t byte = high_next ? uint8_t(pit_count >> 8) : uint8_t(pit_count);
          if (high_next) latched = false;
          high_next = !high_next;
          return byte;
        },
        [this](uint16_t port, uint8_t value) {
          // Channel 0, counter latch command (the mode bits are ignored by the chip).
          if (port == 0x43 && (value & 0xF0) == 0x00) {
            latched = true;
            high_next = false;
          }
        });
    platform::install(&pc);
    ResetControlKeys();
    ResetProgramState();
  }
};

}  // namespace vistrel::test
