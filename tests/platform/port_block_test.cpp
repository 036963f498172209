// A block port write gives what as many single writes give: the same DAC, the same emulated time
// and the same pictures, with the beam starting a field before, inside or after the burst (the
// field inside it shows the palette half written), and a stop time inside it stopping the run at
// the same write.
#include <gtest/gtest.h>

#include <vector>

#include "adapter_fixture.h"
#include "support/test_machine.h"

namespace vistrel::adapter_test {
namespace {

constexpr uint16_t DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9;
constexpr uint32_t PALETTE = 768;

std::vector<uint8_t> Palette(uint8_t seed) {
  std::vector<uint8_t> p(PALETTE);
  for (uint32_t i = 0; i < PALETTE; ++i) p[i] = uint8_t((i * 7 + seed) & 0x3F);
  return p;
}

struct Seen {
  std::string frames_log;
  size_t pictures = 0;
  uint64_t end_ns = 0;
  std::vector<uint8_t> dac;
  bool operator==(const Seen&) const = default;
};

class PortBlockTest : public AdapterTest {
 protected:
  // Mode 13h with every colour on the screen; a palette written with the burst's write `at`
  // (from 1) falling on the first moment of a field; `at` 0: the field starts a write before
  // the index is set.
  Seen Play(uint32_t at, bool block) {
    test::TempDir dir;
    screen_log = {};
    Attach({}, true, std::make_unique<host::FrameWriter>(dir.path("f")));
    int10(0x0013);
    for (uint32_t i = 0; i < 256; ++i) video(uint16_t(i))[0] = uint8_t(i);
    NextField();
    const uint64_t field = card().status.next_field_after(clock->now_ns());
    clock->set(field - (1 + at) * BUS_NS);
    const std::vector<uint8_t> palette = Palette(uint8_t(at));
    out(DAC_WRITE_INDEX, 0);
    if (block) {
      pc().out_block(DAC_DATA, palette.data(), PALETTE);
    } else {
      for (uint8_t v : palette) out(DAC_DATA, v);
    }
    Seen run;
    run.end_ns = clock->now_ns();
    NextField();
    run.pictures = screen_log.shown.size();
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) run.dac.push_back(card().dac.component(i, c));
    Detach();
    run.frames_log = test::ReadTextFile(dir.path("f/frames.log"));
    return run;
  }
};

TEST_F(PortBlockTest, PicturesTimeAndColoursAreThoseOfSingleWrites) {
  const Seen untouched = Play(0, false);
  for (uint32_t at : {0u, 1u, 2u, 300u, 767u, 768u, 769u, 5000u}) {
    SCOPED_TRACE(at);
    const Seen single = Play(at, false);
    const Seen block = Play(at, true);
    EXPECT_EQ(block, single);
    if (at >= 2 && at <= PALETTE) {
      // The field inside the burst shows part of the new palette: a picture the one before the
      // burst and the one after it do not show, so a burst that ran past the field is caught.
      EXPECT_EQ(single.pictures, untouched.pictures + 1);
    }
  }
}

// The run's stop time falls inside the burst: the run stops at the same write, with the same
// colours written and the same time.
TEST(PortBlockMachineTest, AStopTimeInsideTheBurstStopsItAtTheSameWrite) {
  for (uint32_t at : {1u, 400u, 768u}) {
    SCOPED_TRACE(at);
    std::vector<std::vector<uint8_t>> dacs;
    std::vector<uint64_t> ends;
    for (bool block : {false, true}) {
      host::Options options;
      options.stop_after_seconds = 0.05;
      test::TestMachine m(options);
      platform::Regs r;
      r.ax = 0x0013;
      platform::int86(0x10, r);
      host::Clock& clock = m.machine().clock();
      clock.wait_until(50'000'000 - (1 + at) * platform::kPortAccessNs);
      const std::vector<uint8_t> palette = Palette(9);
      bool stopped = false;
      try {
        platform::outportb(DAC_WRITE_INDEX, 0);
        if (block) {
          platform::pc().out_block(DAC_DATA, palette.data(), PALETTE);
        } else {
          for (uint8_t v : palette) platform::outportb(DAC_DATA, v);
        }
      } catch (const platform::RunStopped&) {
        stopped = true;
      }
      EXPECT_TRUE(stopped);
      ends.push_back(clock.now_ns());
      // Read back through the ports: the stop comes once only.
      platform::outportb(0x3C7, 0);
      std::vector<uint8_t> dac(PALETTE);
      for (uint8_t& v : dac) v = platform::inportb(DAC_DATA);
      dacs.push_back(dac);
    }
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(dacs[1], dacs[0]);
    // The writes before the stop landed, the one it came at and those after did not.
    const std::vector<uint8_t> palette = Palette(9);
    EXPECT_TRUE(std::equal(palette.begin(), palette.begin() + (at - 1), dacs[0].begin()));
    EXPECT_NE(dacs[0], palette);
  }
}

}  // namespace
}  // namespace vistrel::adapter_test
