#include "adapter_fixture.h"

namespace vistrel::adapter_test {
namespace {

constexpr uint8_t WHITE = 15;  // of the default palette

// Granularity in KiB, and the window position (in granules) that shows screen offset 200,000.
class BankWindowTest : public AdapterTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    host::Options o;
    o.granularity_kib = GetParam();
    Attach(o, true);
    std::vector<uint8_t> info(256);
    int10(0x4F01, 0, 0x101, 0, info.data());
    win_func = uint32_t(info[12] | (info[13] << 8) | (info[14] << 16) | (info[15] << 24));
    ASSERT_EQ(int10(0x4F02, 0x101).ax, 0x004F);
  }
  uint32_t granule() const { return GetParam() * 1024; }
  void Move(uint32_t granules) {
    platform::Regs r;
    r.bx = 0;  // set window A
    r.dx = uint16_t(granules);
    pc().call_far(win_func, r);
  }
  // Screen offset `at` written as the program reaches it: the window moved to its granule.
  void Put(uint32_t at, uint8_t v) {
    Move(at / granule());
    video()[at % granule()] = v;
  }
  // How many pictures the screen has been given, after the next field.
  size_t Shown() {
    NextField();
    return screen_log.shown.size();
  }
  bool White(uint32_t at) const {
    return screen_log.shown.back().rgb[size_t(at) * 3] == 255;  // 640 bytes a row, one a pixel
  }
  platform::FarPtr win_func = 0;
};

TEST_P(BankWindowTest, WritesThroughTheWindowReachVideoMemoryAtTheWindowPosition) {
  const uint32_t granule = GetParam() * 1024;
  const uint32_t target = 200'000;  // a byte of row 312 of the 640x480 screen
  const uint16_t position = uint16_t(target / granule);
  const uint16_t offset = uint16_t(target % granule);

  video()[0] = 0x11;  // window at 0: screen offset 0
  Move(position);
  video()[offset] = 0x22;
  video()[0xFFFF] = 0x33;  // the last byte of the window
  Move(0);
  EXPECT_EQ(video()[0], 0x11) << "the window shows memory again after it moved back";

  const uint8_t* mem = card().memory.linear();
  EXPECT_EQ(mem[0], 0x11);
  EXPECT_EQ(mem[target], 0x22);
  EXPECT_EQ(mem[uint32_t(position) * granule + 0xFFFF], 0x33);

  Move(position);
  EXPECT_EQ(video()[offset], 0x22) << "and reads what was written there";

  // The byte shows on the screen where its offset says: row 312, column 320.
  out(0x3C8, 0x22);
  for (int i = 0; i < 3; ++i) out(0x3C9, 63);
  host::Picture p = Picture();
  ASSERT_EQ(p.width, 640);
  EXPECT_EQ(p.rgb[(size_t(312) * 640 + 320) * 3], 255);
}

TEST_P(BankWindowTest, WindowControlThroughTheBiosMatchesTheDirectCall) {
  Move(3);
  platform::Regs r = int10(0x4F05, 0x0100);  // get window A position
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(r.dx, 3);
  int10(0x4F05, 0x0000, 0, 5);
  video()[1] = 0x44;
  Move(0);
  EXPECT_EQ(card().memory.linear()[5 * GetParam() * 1024 + 1], 0x44);
}

// What the screen is shown of the program's writes through the window: each change reaches the
// next field's picture, wherever the window stood when it was written and however it moved
// afterwards, and a field with nothing new hands on no picture.
TEST_P(BankWindowTest, EachChangeReachesTheNextFieldWhereverTheWindowStood) {
  const uint32_t g = granule();
  size_t pictures = Shown();

  Put(200'000, WHITE);
  ASSERT_EQ(Shown(), ++pictures);
  EXPECT_TRUE(White(200'000));
  EXPECT_EQ(Shown(), pictures) << "nothing new, no picture";

  // The window has not moved since the last field.
  video()[200'000 % g + 1] = WHITE;
  ASSERT_EQ(Shown(), ++pictures) << "a write where the window already stood";
  EXPECT_TRUE(White(200'001));

  // Written in one bank, shown while the window stands on another.
  Put(5, WHITE);
  Move(200'000 / g);
  ASSERT_EQ(Shown(), ++pictures) << "a write in a bank the window has left";
  EXPECT_TRUE(White(5));

  // A run of eight bytes over the end of the window at granule 1: four before the move, four
  // after it, at the start of the window one window further on.
  Move(1);
  for (uint16_t o = 0xFFFC; o != 0; ++o) video()[o] = WHITE;
  Move(1 + 0x10000 / g);
  for (uint16_t o = 0; o < 4; ++o) video()[o] = WHITE;
  ASSERT_EQ(Shown(), ++pictures) << "a run over the end of the window";
  for (uint32_t at = g + 0xFFFC; at < g + 0x10004; ++at) EXPECT_TRUE(White(at)) << at;
  EXPECT_FALSE(White(g + 0xFFFB));
  EXPECT_FALSE(White(g + 0x10004));

  // Put back as it was, in the window as it stands: the picture changes back.
  for (uint16_t o = 0; o < 4; ++o) video()[o] = 0;
  ASSERT_EQ(Shown(), ++pictures) << "a byte put back";
  EXPECT_FALSE(White(g + 0x10000));
  EXPECT_TRUE(White(g + 0xFFFF));

  // Read back through the window after all those moves.
  Move(200'000 / g);
  EXPECT_EQ(video()[200'000 % g], WHITE);
  EXPECT_EQ(video()[200'000 % g + 1], WHITE);
  Move(0);
  EXPECT_EQ(video()[5], WHITE);
  EXPECT_EQ(Shown(), pictures) << "moves and reads alone change nothing on the screen";
}

// The window is video memory itself, but a routine that runs past either end of it, or keeps a
// pointer from before a move, is caught as at the end of a buffer of the window's own size.
TEST_P(BankWindowTest, RunningPastTheWindowIsCaught) {
#if defined(__SANITIZE_ADDRESS__)
  const uint32_t per_window = 0x10000 / granule();
  Move(per_window);  // memory on both sides of the window
  volatile uint8_t* w = video();
  EXPECT_DEATH(w[0x10000] = 1, "AddressSanitizer");
  EXPECT_DEATH(w[-1] = 1, "AddressSanitizer");
  w[0] = WHITE;
  w[0xFFFF] = WHITE;
  Move(3 * per_window);
  EXPECT_DEATH(w[0] = 1, "AddressSanitizer") << "a pointer kept across a move";
  // The card itself still reads all of memory.
  EXPECT_EQ(card().memory.linear()[0x10000], WHITE);
  EXPECT_EQ(card().memory.linear()[0x1FFFF], WHITE);
#else
  GTEST_SKIP() << "AddressSanitizer is what catches it";
#endif
}

INSTANTIATE_TEST_SUITE_P(Granularity, BankWindowTest, ::testing::Values(64u, 4u, 1u));

TEST_F(AdapterTest, WindowPastTheEndOfVideoMemoryReadsFloatingBusAndDropsWrites) {
  Attach();
  int10(0x4F02, 0x101);
  const uint32_t size = card().memory.linear_size();
  platform::Regs r;
  r.dx = uint16_t(size / 65536);  // one window past the end
  int10(0x4F05, 0, 0, r.dx);
  EXPECT_EQ(video()[0], 0xFF);
  video()[0] = 0x12;
  int10(0x4F05, 0, 0, 0);
  int10(0x4F05, 0, 0, r.dx);
  EXPECT_EQ(video()[0], 0xFF);
}

}  // namespace
}  // namespace vistrel::adapter_test

namespace vistrel::adapter_test {
namespace {

// Direct-colour modes are offered so that a 256-colour program learns to pass them over; if
// one is set anyway, its pixels show in their own colours.
TEST_F(AdapterTest, DirectColourModesShowTheirPixelsWithoutTheDac) {
  struct Case {
    uint16_t mode;
    std::vector<uint8_t> bytes;  // the first pixel as stored
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {0x110, {0xE0, 0x03}, 0, 255, 0},               // 15 bits: green 5 bits in the middle
      {0x111, {0x00, 0xF8}, 255, 0, 0},               // 16 bits: red in the top 5 bits
      {0x111, {0x1F, 0x04}, 0, 130, 255},             // green 6 bits: 32 widens to 130
      {0x112, {0x10, 0x20, 0x30}, 0x30, 0x20, 0x10},  // 24 bits: blue, green, red
  };
  Attach();
  for (const Case& c : cases) {
    ASSERT_EQ(int10(0x4F02, c.mode).ax, 0x004F);
    std::copy(c.bytes.begin(), c.bytes.end(), video());
    const host::Picture p = Picture();
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.rgb[0], c.r) << std::hex << c.mode;
    EXPECT_EQ(p.rgb[1], c.g) << std::hex << c.mode;
    EXPECT_EQ(p.rgb[2], c.b) << std::hex << c.mode;
  }
}

}  // namespace
}  // namespace vistrel::adapter_test
