// The keys a movie takes between frames, and what the end of a pass decides.
#include "movie/playback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "control/play_params.h"
#include "control/program_state.h"
#include "display/palette.h"
#include "input/control_keys.h"
#include "platform/pc.h"

namespace vistrel {
namespace {

// A bare emulated PC with only a BIOS keyboard (INT 16h 00h and 01h) over a queue of key codes,
// and no mouse driver.
class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.set_interrupt(0x16, [this](platform::Regs& r) {
      if (r.ah() == 0x01) {
        r.ax = keys_.empty() ? 0 : keys_.front();
      } else if (r.ah() == 0x00 && !keys_.empty()) {
        r.ax = keys_.front();
        keys_.pop_front();
      }
    });
    platform::install(&pc_);
    ResetControlKeys();
    no_mouse = 1;
    rewindFlag = 0;
    PlayParams = PlayParamsRecord{};
    ResetPalette();
  }
  void TearDown() override { platform::install(nullptr); }

  void Type(std::initializer_list<uint16_t> keys) { keys_.insert(keys_.end(), keys); }

  platform::Pc pc_;
  std::deque<uint16_t> keys_;
};

constexpr uint16_t ENTER = 0x1C0D, BACKSPACE = 0x0E08, ESC = 0x011B, LEFT = 0x4B00;

TEST_F(PlaybackTest, SpeedKeysStayWithinTheirLimits) {
  struct Case {
    char key;
    int presses;
    float start;
    float expected;
    int changes;  // presses that changed the factor
  };
  const Case cases[] = {
      {'+', 6, 1.0f, 1.0f / std::pow(1.5f, 6), 6},  // 0.088
      {'+', 7, 1.0f, 1.0f / std::pow(1.5f, 7), 7},  // 0.059
      {'+', 8, 1.0f, 1.0f / std::pow(1.5f, 8), 8},  // 0.039: below the limit now
      {'+', 12, 1.0f, 1.0f / std::pow(1.5f, 8), 8},
      {'-', 8, 1.0f, std::pow(1.5f, 8), 8},  // 25.6: above the limit now
      {'-', 11, 1.0f, std::pow(1.5f, 8), 8},
      {'+', 1, 0.01f, 0.01f, 0},  // a factor from S beyond the keys' range stays
      {'-', 1, 40.0f, 40.0f, 0},
      {'0', 1, 0.5f, 1.0f, 1},  // the movie's own speed, not the item's S
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " x" << c.presses << " from " << c.start);
    PlayParams.speed = c.start;
    PlaybackLoop loop;
    int changes = 0;
    for (int i = 0; i < c.presses; i++) {
      Type({uint16_t(c.key)});
      if (Poll_Controls(loop, true) == POLL_SPEED) changes++;
    }
    EXPECT_NEAR(PlayParams.speed, c.expected, c.expected * 1e-5f);
    EXPECT_EQ(changes, c.changes);
    EXPECT_TRUE(keys_.empty());
    EXPECT_EQ(loop.done, 0);
  }
}

TEST_F(PlaybackTest, KeysWhilePlayingAndStopped) {
  struct Case {
    const char* name;
    uint8_t playing;
    uint16_t key;
    uint8_t playing_after;
    int16_t done;
    int action;
    uint8_t snap_kind;
  };
  const Case cases[] = {
      {"S stops", 1, 'S', 0, 0, POLL_NONE, 0},
      {"s stops", 1, 's', 0, 0, POLL_NONE, 0},
      {"A steps while stopped", 0, 'A', 2, 0, POLL_NONE, 0},
      {"a while playing does nothing", 1, 'a', 1, 0, POLL_NONE, 0},
      {"Enter while playing ends the item", 1, ENTER, 1, 1, POLL_NONE, 0},
      {"Enter while stopped plays on", 0, ENTER, 1, 0, POLL_NONE, 0},
      {"Esc quits", 1, ESC, 1, -1, POLL_NONE, 0},
      {"q quits while stopped", 0, 'q', 0, -1, POLL_NONE, 0},
      {"G while playing is forgotten", 1, 'G', 1, 0, POLL_NONE, 0},
      {"G while stopped: GIF", 0, 'g', 0, 0, POLL_SNAPSHOT, 1},
      {"P while stopped: PCX", 0, 'P', 0, 0, POLL_SNAPSHOT, 2},
      {"T while stopped: TGA", 0, 't', 0, 0, POLL_SNAPSHOT, 0},
      {"any other key is dropped", 1, 'x', 1, 0, POLL_NONE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayParams.pause = 3.0f;
    PlaybackLoop loop;
    loop.playing = c.playing;
    loop.snap_kind = 2;
    Type({c.key});
    EXPECT_EQ(Poll_Controls(loop, true), c.action);
    EXPECT_EQ(loop.playing, c.playing_after);
    EXPECT_EQ(loop.done, c.done);
    EXPECT_TRUE(keys_.empty());
    if (c.action == POLL_SNAPSHOT || c.key == 'G') {
      EXPECT_EQ(loop.snap_kind, c.snap_kind);
    }
    // Going on while playing drops the pause the item would owe.
    EXPECT_EQ(PlayParams.pause, c.done == 1 ? 0.0f : 3.0f);
  }
}

TEST_F(PlaybackTest, BackEndsTheItemWithoutItsPause) {
  for (uint16_t key : {BACKSPACE, LEFT}) {
    PlayParams.pause = 3.0f;
    rewindFlag = 0;
    PlaybackLoop loop;
    Type({key});
    Poll_Controls(loop, true);
    EXPECT_EQ(loop.done, 1);
    EXPECT_EQ(rewindFlag, 1);
    EXPECT_EQ(PlayParams.pause, 0.0f);
  }
}

// The FLI and VSL players look at the keyboard after a control command, the FLC player not.
TEST_F(PlaybackTest, KeyboardAfterACommand) {
  PlaybackLoop fli;
  Type({ENTER, 'S'});
  Poll_Controls(fli, true);
  EXPECT_EQ(fli.done, 1);
  EXPECT_EQ(fli.playing, 0);
  EXPECT_TRUE(keys_.empty());

  PlaybackLoop flc;
  Type({ENTER, 'S'});
  Poll_Controls(flc, false);
  EXPECT_EQ(flc.done, 1);
  EXPECT_EQ(flc.playing, 1);
  EXPECT_EQ(keys_.size(), 1u);
  keys_.clear();

  // A control key behind a player key is taken as a command in the same poll.
  PlaybackLoop both;
  both.playing = 0;
  Type({'x', ENTER});
  Poll_Controls(both, true);
  EXPECT_EQ(both.playing, 0);  // only x was looked at
  Poll_Controls(both, true);
  EXPECT_EQ(both.playing, 1);
}

TEST_F(PlaybackTest, EndOfPass) {
  struct Case {
    const char* name;
    int16_t loop_count;
    uint8_t repeat;
    float fadeout, fadein;
    int16_t passes_left;  // before this end of pass
    int16_t done;
    uint8_t header_pending;
    float fadein_after;
  };
  const Case cases[] = {
      {"L1: the one pass is over", 1, 0, 0, 0, 1, 1, 0, 0},
      {"L3 after pass 1", 3, 0, 0, 0, 3, 0, 1, 0},
      {"L3 after pass 3", 3, 0, 0, 0, 1, 1, 0, 0},
      {"R3 after pass 1: no new header hold", 3, 1, 0, 0, 3, 0, 0, 0},
      {"L0 goes on", 0, 0, 0, 0, 0, 0, 1, 0},
      {"L0 long after", 0, 0, 0, 0, -200, 0, 1, 0},
      {"R0 goes on", 0, 1, 0, 0, 0, 0, 0, 0},
      {"fade-out alone brings a one-step fade-in", 2, 0, 1, 0, 2, 0, 1, 0.01f},
      {"a fade-in of the item's own stays", 2, 0, 1, 2, 2, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayParams.loop_count = c.loop_count;
    PlayParams.repeat = c.repeat;
    PlayParams.fadeout = c.fadeout;
    PlayParams.fadein = c.fadein;
    fade_in_pending = 0;
    PlaybackLoop loop;
    loop.passes_left = c.passes_left;
    loop.header_pending = 0;
    EXPECT_EQ(End_Pass(loop), PLAY_GO_ON);
    EXPECT_EQ(loop.done, c.done);
    EXPECT_EQ(loop.passes_left, int16_t(c.passes_left - 1));
    if (c.done == 0) {
      EXPECT_EQ(loop.header_pending, c.header_pending);
      EXPECT_EQ(PlayParams.fadein, c.fadein_after);
      EXPECT_EQ(fade_in_pending, c.repeat ? 0 : uint8_t(c.fadein_after != 0));
    }
  }
}

}  // namespace
}  // namespace vistrel
