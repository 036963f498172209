#pragma once
// A machine with the program started as main starts it (memory, mouse, display), for tests of
// whole items: the picture display and the play list. Everything is reset afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "host/options.h"
#include "image/picture_reading.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "platform/pc.h"
#include "support/program_reset.h"
#include "support/test_machine.h"

namespace vistrel::test {

inline host::Options MachineOptions(std::vector<host::ScriptedEvent> keys = {}, bool vesa = true) {
  host::Options o;
  o.headless = true;
  o.virtual_clock = true;
  o.keys = std::move(keys);
  o.vesa = vesa;
  return o;
}

inline host::ScriptedEvent KeyAt(double seconds, uint16_t code) {
  host::ScriptedEvent e;
  e.seconds = seconds;
  e.kind = host::ScriptedKind::Key;
  e.key = code;
  return e;
}

constexpr uint16_t KEY_BACKSPACE = 0x0E08, KEY_ENTER = 0x1C0D, KEY_ESC = 0x011B, KEY_Q = 0x1071;

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(host::Options options = MachineOptions()) : machine(options) {}
  void SetUp() override {
    ASSERT_EQ(Init_Memory(), 0);
    Init_Mouse();
    InitDisplay();
  }
  void TearDown() override { ResetProgram(); }

  // Unallocated EMS pages, to see that a picture's memory went back.
  static uint16_t FreeEmsPages() {
    platform::Regs r;
    r.ax = 0x4200;
    platform::int86(0x67, r);
    return r.bx;
  }

  // The palette now in the DAC.
  static std::vector<uint8_t> Dac() {
    std::vector<uint8_t> out(768);
    platform::outportb(0x3C7, 0);
    for (uint8_t& v : out) v = platform::inportb(0x3C9);
    return out;
  }

  static std::vector<uint8_t> ScreenRow(uint16_t y) {
    std::vector<uint8_t> row(driver_xres);
    ReadScreenRow(y, row.data());
    return row;
  }

  TestMachine machine;
  TempDir dir;
};

}  // namespace vistrel::test
