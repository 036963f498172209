// The display code on the whole emulated PC with its VGA/VESA adapter: what the adapter ends up
// holding, and fades timed in emulated retraces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "control/play_params.h"
#include "display/bank.h"
#include "display/fade.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "platform/display_adapter_vga.h"
#include "support/program_reset.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

// Tests on a machine that each test configures for itself: Boot must run before card, Dac,
// PeriodMs or any display call, because SetUp only resets the program's globals and leaves the
// machine pointer null.
class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgram(); }
  // The program's memory state is dropped while the emulated PC it was obtained from still exists;
  // only then is the machine destroyed.
  void TearDown() override {
    ResetMemory();
    machine.reset();
  }
  void Boot(host::Options options = {}) {
    machine = std::make_unique<TestMachine>(options);
    no_mouse = 1;
  }
  // A cast to a reference throws std::bad_cast if the display is another kind of adapter, so a
  // wrong set-up ends the test at once.
  platform::VgaCard& card() {
    return dynamic_cast<platform::VgaAdapter&>(machine->machine().display()).card();
  }
  uint8_t Dac(int index, int rgb) { return card().dac.component(index, rgb); }
  double PeriodMs() { return double(card().status.period_ns()) / 1e6; }

  std::unique_ptr<TestMachine> machine;
};

TEST_F(AdapterTest, StartUpFindsTheOfferedModesAndPassesOverTheOthers) {
  host::Options options;
  options.vesa_modes = {{800, 600}, {640, 480}, {1024, 768}};
  Boot(options);
  InitDisplay();
  // Mode 13h takes entry 0 and the VESA modes follow in the order the BIOS lists them, which puts
  // 640x480 at entry 2.
  ASSERT_EQ(mode_count, 4);
  const int16_t want[][2] = {{320, 200}, {800, 600}, {640, 480}, {1024, 768}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mode_xres[i], want[i][0]);
    EXPECT_EQ(mode_yres[i], want[i][1]);
  }
  EXPECT_EQ(mode_640x480x8, mode_number[2]);
  EXPECT_NE(mode_640x480x8 & VESA_MODE_FLAG, 0);
}

TEST_F(AdapterTest, NoVesaBiosLeavesModeThirteenOnly) {
  host::Options options;
  options.vesa = false;
  Boot(options);
  InitDisplay();
  EXPECT_EQ(mode_count, 1);
  // With no 640x480 mode on offer, the variable falls back to mode 13h, so code that sets it still
  // gets a picture.
  EXPECT_EQ(mode_640x480x8, 0x13);
}

TEST_F(AdapterTest, FirstPaletteWriteMeasuresTheFieldOnTheRealDac) {
  Boot();
  InitDisplay();
  // Setting the mode also writes the default palette; that first write is what fills in the values
  // checked below.
  SetVideoMode(0x13);
  EXPECT_EQ(dac_burst, 1);
  EXPECT_GT(display_poll_count, 100u) << "many status reads fit into one field";
  EXPECT_EQ(no_retrace_start + no_retrace_end, 0);
  // The palette holds three bytes per colour, so colour 0x25 (37) is compared with bytes 111 to
  // 113.
  for (int i : {0x00, 0x25, 0xE0, 0xFF})
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Dac(i, c), default_palette[3 * i + c]);
}

TEST_F(AdapterTest, WithoutARetraceSignalTheStartIsNotHeldUp) {
  host::Options options;
  options.retrace = false;
  Boot(options);
  InitDisplay();
  const double start = machine->now_ms();
  SetVideoMode(0x13);
  SetPalette(default_palette, 1);
  EXPECT_EQ(display_poll_count, 0u);
  EXPECT_EQ(no_retrace_end, 1);
  EXPECT_EQ(no_retrace_start, 1);
  // Two budgets of status reads at most, whatever one read costs: far from 2^30 reads.
  const double spent = machine->now_ms() - start;
  double per_read = 0;
  {
    // The cost of one status read is measured in emulated time, so the limit below follows the
    // machine's own port timing instead of a fixed number of milliseconds.
    const double t = machine->now_ms();
    for (int i = 0; i < 1000; ++i) platform::inportb(0x3DA);
    per_read = (machine->now_ms() - t) / 1000;
  }
  // The extra 10000 reads' worth of time covers the work besides polling.
  EXPECT_LT(spent, per_read * (2.0 * RETRACE_POLL_LIMIT + 10000));
}

struct FadeTiming {
  const char* name;
  uint16_t mode;  // 0: the 640x480 VESA mode
  float seconds;
  // Retraces the fade-in should take: seconds times 70, whatever the mode's real refresh rate.
  // Half a second gives 35 steps, also at 60 Hz.
  int steps;
};

class AdapterFadeTest : public AdapterTest, public ::testing::WithParamInterface<FadeTiming> {};

TEST_P(AdapterFadeTest, FadesTakeOneRetracePerStep) {
  const FadeTiming& t = GetParam();
  Boot();
  InitDisplay();
  SetVideoMode(t.mode ? t.mode : mode_640x480x8);
  // Read after the mode is set, because the length of a retrace period depends on the mode.
  const double period = PeriodMs();

  std::vector<uint8_t> target(768);
  // Values stay within 0 to 63, the range of a six-bit DAC component, so they can be compared
  // unchanged.
  for (int j = 0; j < 768; ++j) target[j] = uint8_t((j * 5) % 64);
  SetPalette(black_palette, 1);
  PlayParams.fadein = t.seconds;
  double start = machine->now_ms();
  FadeIn(target.data());
  double retraces = (machine->now_ms() - start) / period;
  EXPECT_NEAR(retraces, t.steps, 1.0);
  for (int j = 0; j < 768; ++j) ASSERT_EQ(Dac(j / 3, j % 3), target[j]);

  start = machine->now_ms();
  // The cast cuts 0.5 down to 0, and a fade-out of 0 seconds is expected to take a single step,
  // four retraces with the three reading waits. One second gives 70 + 3 = 73.
  FadeOut(int16_t(t.seconds));
  retraces = (machine->now_ms() - start) / period;
  const int out_steps = t.seconds < 1 ? 1 : int(t.seconds * 70);
  EXPECT_NEAR(retraces, out_steps + 3, 1.0) << "three waits to read the DAC, one per step";
  if (t.seconds >= 1) {
    for (int j = 0; j < 768; ++j) ASSERT_EQ(Dac(j / 3, j % 3), 0);
  }
}

// The test names come from the name field; googletest requires them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, AdapterFadeTest,
                         ::testing::Values(FadeTiming{"OneSecondAt70Hz", 0x13, 1.0f, 70},
                                           FadeTiming{"HalfSecondAt60Hz", 0, 0.5f, 35}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdapterTest, EnterDuringAFadeInShowsTheTargetAndStaysPending) {
  Boot();
  InitDisplay();
  SetVideoMode(0x13);
  SetPalette(black_palette, 1);
  PlayParams.fadein = 2.0f;
  // The key is waiting before the fade begins. Run in full, two seconds would be 140 steps, so
  // ending within five periods shows that the fade was cut short.
  machine->push_key(0x1C0D);
  const double start = machine->now_ms();
  FadeIn(default_palette);
  EXPECT_LT(machine->now_ms() - start, 5 * PeriodMs());
  for (int j = 0; j < 768; ++j) ASSERT_EQ(Dac(j / 3, j % 3), default_palette[j]);
  // The fade only looks at the key and leaves it in place, so whoever asks next still receives the
  // command.
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), RC_NEXT);
}

struct PictureCase {
  const char* name;
  uint16_t width, height;
  uint32_t granularity_kib;
  // With 0 the machine has no EMS, and Init_Memory is expected to choose DOS memory for the image.
  uint32_t ems_kib;
};

class AdapterPictureTest : public AdapterTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(AdapterPictureTest, PictureFromTheMemoryImageLandsCentredInVideoMemory) {
  const PictureCase& c = GetParam();
  host::Options options;
  options.granularity_kib = c.granularity_kib;
  options.ems_kib = c.ems_kib;
  options.vesa_modes = {{640, 480}, {1280, 1024}};
  Boot(options);
  ASSERT_EQ(Init_Memory(), 0);
  ASSERT_EQ(dos_memory_flag, c.ems_kib ? 0 : 1);
  InitDisplay();
  // Entry 0 is mode 13h and entry 1 is 640x480, so entry 2 is the 1280x1024 mode that the
  // 1100-column pictures need.
  SetVideoMode(c.width > 640 ? mode_number[2] : mode_640x480x8);

  const uint32_t bytes = uint32_t(c.width) * c.height;
  // Rounds up to whole 16 KiB pages: 1100 x 700 = 770000 bytes need 47 pages, or 770048 bytes.
  const uint16_t handle = Malloc_EMS(uint16_t((bytes + 16383) / 16384));
  ASSERT_NE(handle, 0);
  // Gives 1 to 253 and no 0, so a picture pixel cannot be mistaken for the black margin.
  auto pixel = [](uint32_t x, uint32_t y) { return uint8_t(1 + (x * 3 + y * 11) % 253); };
  for (uint32_t y = 0; y < c.height; ++y) {
    for (uint32_t x = 0; x < c.width; x += 512) {
      // Each piece of at most 512 bytes asks for its own pointer instead of running on from the
      // last one; a row of 1100 is written as 512, 512 and 76.
      uint8_t* p = EMS_Pointer(handle, y * c.width + x);
      for (uint32_t i = 0; i < 512 && x + i < c.width; ++i) p[i] = pixel(x + i, y);
    }
  }
  EMS_image_to_screen(handle, c.width, c.height);
  card().flush();
  const uint8_t* v = card().memory.linear();
  const uint32_t xres = driver_xres, yres = driver_yres;
  // The halves round down: 321 columns on 640 leave 159 on the left and 160 on the right.
  const uint32_t sx = (xres - c.width) / 2, sy = (yres - c.height) / 2;
  for (uint32_t y = 0; y < yres; ++y) {
    for (uint32_t x = 0; x < xres; ++x) {
      const bool inside = x >= sx && x < sx + c.width && y >= sy && y < sy + c.height;
      ASSERT_EQ(v[y * pagewidth + x], inside ? pixel(x - sx, y - sy) : 0) << x << "," << y;
    }
  }
  Free_EMS(handle);
}

// The four cases cover both kinds of memory with both granularities. The 1100x700 picture has to
// use EMS, since its 770000 bytes exceed the 640 KiB of conventional memory.
INSTANTIATE_TEST_SUITE_P(Windows, AdapterPictureTest,
                         ::testing::Values(PictureCase{"Dos320x200At64KiB", 320, 200, 64, 0},
                                           PictureCase{"Ems321x201At4KiB", 321, 201, 4, 65536},
                                           PictureCase{"Ems1100x700At64KiB", 1100, 700, 64, 65536},
                                           PictureCase{"Dos1100x300At4KiB", 1100, 300, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdapterTest, MonochromeUserGetsTextModeThenTheirOwnModeBack) {
  host::Options options;
  options.mono = true;
  Boot(options);
  InitDisplay();
  EXPECT_EQ(saved_mode, 7);
  // Bits 4 and 5 of the BIOS equipment word give the initial video type: 0x30 is monochrome, 0x20
  // is 80-column colour. InitDisplay saves the first and switches to the second, and
  // RestoreDisplay must undo both the mode and the word.
  EXPECT_EQ(saved_equipment, 0x30);
  EXPECT_EQ(GetEquipmentVideo(), 0x20);
  SetVideoMode(0x13);
  EXPECT_TRUE(card().mode.graphics());
  RestoreDisplay();
  EXPECT_EQ(card().mode.number, 7);
  EXPECT_EQ(GetEquipmentVideo(), 0x30);
}

}  // namespace
}  // namespace vistrel::test
