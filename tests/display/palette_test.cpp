// The DAC, its burst test, the retrace waits with their poll budgets, the wipe and the BIOS
// mode set.
#include <cstring>
#include <vector>

#include "display/display_fixture.h"

namespace vistrel::test {
namespace {

// Ramps with different offsets below 64 differ at every byte, so a match proves that the new
// palette arrived and is not left over.
std::vector<uint8_t> Ramp(int add) {
  std::vector<uint8_t> p(768);
  for (int j = 0; j < 768; ++j) p[j] = uint8_t((j + add) % 64);
  return p;
}

using PaletteTest = DisplayTest;

TEST_F(PaletteTest, FirstWriteMeasuresTheFieldAndTestsTheDacThenLaterWritesGoStraightOut) {
  const auto first = Ramp(1);
  SetPalette(first.data(), 0);
  EXPECT_EQ(dac_burst, 1);
  // The field is PERIOD - BLANK ticks long and every status read costs one tick.
  EXPECT_GE(display_poll_count, FakeVga::PERIOD - FakeVga::BLANK - 2);
  EXPECT_LE(display_poll_count, FakeVga::PERIOD - FakeVga::BLANK);
  EXPECT_EQ(vga->dac_read_starts, 5u) << "five read-back patterns";
  EXPECT_EQ(0, std::memcmp(vga->dac, first.data(), 768));

  const uint64_t reads = vga->status_reads;
  const uint32_t read_starts = vga->dac_read_starts;
  const auto second = Ramp(7);
  SetPalette(second.data(), 0);
  EXPECT_EQ(vga->status_reads, reads) << "no wait asked, so the status register is left alone";
  EXPECT_EQ(vga->dac_read_starts, read_starts) << "the DAC is tested only once";
  EXPECT_EQ(0, std::memcmp(vga->dac, second.data(), 768));
}

TEST_F(PaletteTest, ADacThatLosesBurstBytesIsWrittenByteByByteFromTheFirstMismatchOn) {
  vga->lossy_dac = true;
  const auto p = Ramp(3);
  SetPalette(p.data(), 0);
  EXPECT_EQ(dac_burst, 0);
  EXPECT_EQ(vga->dac_read_starts, 1u) << "the test stops at the first pattern that fails";
  ASSERT_FALSE(vga->palettes_written.empty());
  EXPECT_EQ(vga->palettes_written.back(), p) << "all 768 bytes still go out after index 0";
}

TEST_F(PaletteTest, WaitingPaletteWriteLandsInsideTheRetrace) {
  // The first write carries the DAC test; doing it here leaves the next call with nothing but its
  // wait and its output.
  SetPalette(black_palette, 0);
  const auto p = Ramp(5);
  const uint64_t field = vga->field();
  SetPalette(p.data(), 1);
  EXPECT_GE(vga->dac_index_tick % FakeVga::PERIOD, FakeVga::PERIOD - FakeVga::BLANK)
      << "the DAC is written while the beam is blanked";
  EXPECT_LE(vga->dac_index_tick / FakeVga::PERIOD - field, 1u);
  EXPECT_EQ(0, std::memcmp(vga->dac, p.data(), 768));
}

TEST_F(PaletteTest, RetraceWaitsReturnAtTheirEdge) {
  WaitRetraceStart();
  EXPECT_TRUE(vga->in_retrace());
  EXPECT_EQ(vga->ticks % FakeVga::PERIOD, FakeVga::PERIOD - FakeVga::BLANK);
  // Already inside a retrace: the start wait lets it pass and returns at the next one.
  const uint64_t field = vga->field();
  WaitRetraceStart();
  EXPECT_EQ(vga->field(), field + 1);
  EXPECT_EQ(vga->ticks % FakeVga::PERIOD, FakeVga::PERIOD - FakeVga::BLANK);

  WaitRetraceEnd();
  EXPECT_FALSE(vga->in_retrace());
  // The wait began at tick 940 of the field and ends with the blank, on tick 0 of the next.
  EXPECT_EQ(vga->ticks % FakeVga::PERIOD, 0u);
  EXPECT_EQ(no_retrace_start + no_retrace_end, 0);
}

// Expected status reads of the two waits when the bit is frozen. The start wait looks for clear
// and then set, the end wait for set and then clear; the half that already holds costs one read
// and the other spends RETRACE_POLL_LIMIT.
struct StuckCase {
  const char* name;
  FakeVga::Retrace status;
  uint32_t start_reads;  // a clear bit costs the first read plus one per spent poll
  uint32_t end_reads;
};

class StuckRetraceTest : public DisplayTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckRetraceTest, EachWaitSpendsItsOwnBudgetOnceThenReturnsAtOnce) {
  vga->retrace = GetParam().status;
  const uint64_t start_reads = GetParam().start_reads;
  const uint64_t both_reads = start_reads + GetParam().end_reads;
  WaitRetraceStart();
  EXPECT_EQ(vga->status_reads, start_reads);
  EXPECT_EQ(no_retrace_start, 1);
  EXPECT_EQ(no_retrace_end, 0);

  WaitRetraceStart();
  EXPECT_EQ(vga->status_reads, start_reads) << "given up for the rest of the run";

  WaitRetraceEnd();  // the other wait still tries with its own budget
  EXPECT_EQ(vga->status_reads, both_reads);
  EXPECT_EQ(no_retrace_end, 1);
  WaitRetraceEnd();
  EXPECT_EQ(vga->status_reads, both_reads);
}

TEST_P(StuckRetraceTest, DacTestFinishesWithoutABeamToMeasure) {
  vga->retrace = GetParam().status;
  const auto p = Ramp(2);
  SetPalette(p.data(), 1);
  // With no measurable field the poll count stays 0, yet the burst test still runs and passes.
  EXPECT_EQ(dac_burst, 1);
  EXPECT_EQ(display_poll_count, 0u);
  // One budget for the end wait, one for the start wait; nothing else is spent on polling.
  EXPECT_EQ(vga->status_reads, uint64_t(GetParam().start_reads) + GetParam().end_reads);
  EXPECT_EQ(0, std::memcmp(vga->dac, p.data(), 768));
}

INSTANTIATE_TEST_SUITE_P(Status, StuckRetraceTest,
                         ::testing::Values(StuckCase{"BitNeverSet", FakeVga::Retrace::StuckClear,
                                                     RETRACE_POLL_LIMIT + 1, RETRACE_POLL_LIMIT},
                                           StuckCase{"BitAlwaysSet", FakeVga::Retrace::StuckSet,
                                                     RETRACE_POLL_LIMIT, RETRACE_POLL_LIMIT + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaletteTest, ClearScreenLeavesTheDacBlackAndEveryPixelZeroInEachMode) {
  vga->vesa_modes[1].granularity_kib = 4;  // 640x480 through a 4 KiB-granular window
  StartDisplay();
  // The sizes call for different bank work: 64000 bytes fit in one window, 307200 end partway
  // through a fifth, and 1310720 fill exactly twenty.
  for (uint16_t mode : {uint16_t(0x13), uint16_t(0x4101), uint16_t(0x4107)}) {
    SCOPED_TRACE(mode);
    SetVideoMode(mode);
    const uint32_t bytes = uint32_t(driver_xres) * driver_yres;
    // Comes after the mode set, which zeroes video memory itself and would hide a Clear_Screen
    // that did nothing.
    vga->fill_vram(0xAB);
    Clear_Screen();
    const uint8_t* v = vga->vram();
    uint32_t nonzero = 0;
    for (uint32_t i = 0; i < bytes; ++i) nonzero += v[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_EQ(v[bytes], 0xAB) << "nothing past the screen is touched";
    EXPECT_EQ(0, std::memcmp(vga->dac, black_palette, 768));
  }
}

// Bit 14 is the program's VESA flag: 4101h loses it and goes out as AX 4F02h, BX 0101h, while
// 0013h goes out directly as AX with AH 0. BX has no meaning in that plain call, so it is checked
// only for VESA.
TEST_F(PaletteTest, SetBiosModeUsesTheVesaCallForFlaggedNumbers) {
  struct Case {
    uint16_t mode, ax, bx;
  } cases[] = {{0x4101, 0x4F02, 0x0101}, {0x0013, 0x0013, 0}, {0x0003, 0x0003, 0}};
  for (const Case& c : cases) {
    vga->bios_calls.clear();
    SetBiosMode(c.mode);
    ASSERT_EQ(vga->bios_calls.size(), 1u);
    EXPECT_EQ(vga->bios_calls[0].ax, c.ax) << std::hex << c.mode;
    if (c.ax == 0x4F02) {
      EXPECT_EQ(vga->bios_calls[0].bx, c.bx);
    }
  }
}

}  // namespace
}  // namespace vistrel::test
