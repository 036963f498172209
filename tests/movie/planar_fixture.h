#pragma once
// The four-plane display on a whole emulated PC in mode 13h, with a look at the card behind
// it: its planes, its registers and the picture it shows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/palette.h"
#include "display/video_mode.h"
#include "movie/player_machine.h"
#include "platform/display_adapter_vga.h"
#include "platform/pc.h"

namespace vistrel::test {

class PlanarFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<PlayerMachine>();
    ASSERT_EQ(machine_->memory_result(), 0);
    SetVideoMode(0x13);
  }
  void TearDown() override { machine_.reset(); }

  platform::VgaAdapter& adapter() {
    return dynamic_cast<platform::VgaAdapter&>(machine_->machine().machine().display());
  }
  platform::VgaCard& card() { return adapter().card(); }
  // Plane `p` of video memory as it stands, the program's last writes included.
  std::vector<uint8_t> Plane(int p) {
    card().flush();
    const uint8_t* plane = card().memory.plane(p);
    return std::vector<uint8_t>(plane, plane + 0x10000);
  }
  // The picture on display, as RGB24.
  std::vector<uint8_t> Shown() {
    host::Picture picture;
    EXPECT_TRUE(adapter().picture(picture));
    return picture.rgb;
  }
  // Lets the next vertical retrace begin, so that a new start address is taken over.
  void NextRetrace() {
    WaitRetraceStart();
    platform::inportb(0x3DA);
  }

  std::unique_ptr<PlayerMachine> machine_;
};

}  // namespace vistrel::test
