// Fades: step counts, the exact scaled values, one step per retrace, and the latched command
// that cuts a fade short.
#include "display/fade.h"

#include <cstring>
#include <vector>

#include "display/display_fixture.h"

namespace vistrel::test {
namespace {

// These are BIOS keyboard codes, with the scan code in the high byte and the ASCII code in the low
// byte: 1C0Dh is scan code 1Ch with carriage return 0Dh.
constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;

std::vector<uint8_t> Filled(uint8_t v) {
  return std::vector<uint8_t>(768, v);
}

// Since 37 shares no factor with 64, each run of 64 neighbouring bytes holds every 6-bit level
// once, beginning 11, 48, 21. A palette shifted by a few bytes therefore fails the comparison.
std::vector<uint8_t> Varied() {
  std::vector<uint8_t> p(768);
  for (int j = 0; j < 768; ++j) p[j] = uint8_t((j * 37 + 11) % 64);
  return p;
}

class FadeTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    StartDisplay();
    // Start-up leaves its own writes in the record, and they would be counted as fade steps.
    vga->palettes_written.clear();
  }
  std::vector<uint8_t> Dac() const { return std::vector<uint8_t>(vga->dac, vga->dac + 768); }
};

struct StepCase {
  float seconds;
  int steps;
};

// The count is seconds times 70 with a floor of one: 0.5 s gives 35, while 0.01 s (0.7 of a step)
// and 0 s both give 1.
TEST_F(FadeTest, FadeInTakesOneRetracePerStepAndWritesTheExactScaledValues) {
  const auto target = Varied();
  for (StepCase c : {StepCase{1.0f, 70}, StepCase{0.5f, 35}, StepCase{0.01f, 1}, StepCase{0.0f, 1},
                     StepCase{2.0f, 140}}) {
    SCOPED_TRACE(c.seconds);
    PlayParams.fadein = c.seconds;
    vga->palettes_written.clear();
    // Begins at a field boundary, so that the difference in field() counts whole retraces.
    WaitRetraceEnd();
    const uint64_t field = vga->field();
    FadeIn(target.data());
    ASSERT_EQ(int(vga->palettes_written.size()), c.steps);
    EXPECT_EQ(vga->field() - field, uint64_t(c.steps)) << "one step per vertical retrace";
    for (int i = 1; i <= c.steps; ++i) {
      for (int j = 0; j < 768; ++j) {
        // The product comes before the division, or each step but the last would round to 0. A
        // level of 48 at step 35 of 70 is 35 * 48 / 70 = 24.
        ASSERT_EQ(vga->palettes_written[i - 1][j], uint8_t(i * target[j] / c.steps))
            << "step " << i << " byte " << j;
      }
    }
    EXPECT_EQ(Dac(), target) << "the fade ends on the target itself";
  }
}

TEST_F(FadeTest, OneSecondFadeOfFullWhiteClimbsThroughEveryLevel) {
  PlayParams.fadein = 1.0f;
  const auto white = Filled(63);
  FadeIn(white.data());
  ASSERT_EQ(vga->palettes_written.size(), 70u);
  std::vector<int> levels;
  for (const auto& p : vga->palettes_written) levels.push_back(p[0]);
  // Entry 0 is step 1, where 63 / 70 rounds down to 0; entry 1 is step 2, where 126 / 70 gives 1.
  EXPECT_EQ(levels.front(), 0);
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels.back(), 63);
  for (size_t i = 1; i < levels.size(); ++i) EXPECT_LE(levels[i - 1], levels[i]);
}

struct CutCase {
  const char* name;
  uint16_t key;
  int command;
  bool ends_on_target;  // otherwise black
};

class FadeInCutTest : public FadeTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(FadeInCutTest, ACommandEndsTheFadeAndStaysPendingForTheNextTaker) {
  const CutCase& c = GetParam();
  PlayParams.fadein = 2.0f;
  const auto target = Varied();
  // The key arrives about ten retraces into the fade.
  vga->type_key(vga->ticks + 10 * FakeVga::PERIOD, c.key);
  FadeIn(target.data());
  EXPECT_LT(vga->palettes_written.size(), 20u) << "cut short";
  EXPECT_GT(vga->palettes_written.size(), 5u);
  EXPECT_EQ(Dac(), c.ends_on_target ? target : Filled(0));
  EXPECT_EQ(pending_command, c.command);
  EXPECT_EQ(Get_Runtime_Command(GRC_TAKE), c.command) << "the next taker acts on it";
}

INSTANTIATE_TEST_SUITE_P(Keys, FadeInCutTest,
                         ::testing::Values(CutCase{"Enter", KEY_ENTER, RC_NEXT, true},
                                           CutCase{"Esc", KEY_ESC, RC_QUIT, false},
                                           CutCase{"Backspace", KEY_BACKSPACE, RC_PREVIOUS, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// FadeOut is given no palette, so SetPalette must load the DAC first. Record k holds step 140 - k,
// counting down to 1 and not to 0; the last is black because even 63 / 140 rounds down.
TEST_F(FadeTest, FadeOutStartsFromTheDacAndStepsDownOncePerRetrace) {
  const auto source = Varied();
  SetPalette(source.data(), 0);
  vga->palettes_written.clear();
  WaitRetraceEnd();
  const uint64_t field = vga->field();
  FadeOut(2);
  ASSERT_EQ(vga->palettes_written.size(), 140u);
  // Three retrace waits while reading the DAC, then one per step.
  EXPECT_EQ(vga->field() - field, 3u + 140u);
  for (int k = 0; k < 140; ++k) {
    const int i = 140 - k;
    for (int j = 0; j < 768; ++j) {
      ASSERT_EQ(vga->palettes_written[k][j], uint8_t(i * source[j] / 140)) << "step " << i;
    }
  }
  EXPECT_EQ(vga->palettes_written.front(), source) << "the first step writes the source unchanged";
  EXPECT_EQ(Dac(), Filled(0)) << "1/140 of a 6-bit value is 0";
}

// Step 1 of 1 scales by 1 / 1, so the only write equals the source and the DAC does not go black.
TEST_F(FadeTest, FadeOutOfZeroSecondsIsOneStepThatKeepsTheColours) {
  const auto source = Varied();
  SetPalette(source.data(), 0);
  vga->palettes_written.clear();
  FadeOut(0);
  ASSERT_EQ(vga->palettes_written.size(), 1u);
  EXPECT_EQ(Dac(), source);
}

TEST_F(FadeTest, EscDuringFadeOutBlacksTheDacAtOnceAndLeavesQuitPending) {
  const auto source = Varied();
  SetPalette(source.data(), 0);
  vga->palettes_written.clear();
  // The key falls due about 20 fields into a fade of 210 steps, and the bound of 30 leaves room
  // for the final black write.
  vga->type_key(vga->ticks + 20 * FakeVga::PERIOD, KEY_ESC);
  FadeOut(3);
  EXPECT_LT(vga->palettes_written.size(), 30u);
  EXPECT_EQ(Dac(), Filled(0));
  EXPECT_EQ(vga->palettes_written.back(), Filled(0));
  EXPECT_EQ(pending_command, RC_QUIT);
}

TEST_F(FadeTest, VeryLongFadeTimesHoldAtTheLongestCountInsteadOfWrapping) {
  // 999 s would be 69,930 steps; a 16-bit count that wrapped would give 4,394. A full-white
  // entry first reaches 1 at step 521 of 32,767 (63 * 521 / 32767), at step 70 of 4,394.
  PlayParams.fadein = 999.0f;
  // Enter ends the fade on the white target, so it must come late enough for record 520 to be an
  // ordinary step. Requiring more than 521 records makes sure that this one is not the closing
  // write.
  vga->type_key(vga->ticks + 530 * FakeVga::PERIOD, KEY_ENTER);
  const auto white = Filled(63);
  FadeIn(white.data());
  ASSERT_GT(vga->palettes_written.size(), 521u);
  EXPECT_EQ(vga->palettes_written[69][0], 0);
  EXPECT_EQ(vga->palettes_written[519][0], 0);
  EXPECT_EQ(vga->palettes_written[520][0], 1);
}

}  // namespace
}  // namespace vistrel::test
