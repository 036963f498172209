#pragma once
// Every display test starts from the program's start-up state on a fresh stand-in PC.
#include <gtest/gtest.h>

#include <memory>

#include "control/play_params.h"
#include "control/program_state.h"
#include "display/bank.h"
#include "display/fake_vga.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "support/program_reset.h"

namespace vistrel::test {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgram();
    no_mouse = 1;
    vga = std::make_unique<FakeVga>();
    vga->vesa_modes = {{0x100, 640, 400},
                       {0x101, 640, 480},
                       {0x103, 800, 600},
                       {0x105, 1024, 768},
                       {0x107, 1280, 1024}};
  }
  void TearDown() override { vga.reset(); }

  // Start-up as main does it, then the first palette write (which tests the DAC) out of the way.
  void StartDisplay() {
    InitDisplay();
    SetPalette(black_palette, 0);
  }

  std::unique_ptr<FakeVga> vga;
};

}  // namespace vistrel::test
