// PlayFLI on a whole emulated PC: what it leaves on the screen and in the palette, the order of
// its checks and the owed pause, and that every way out of it closes the movie file.
#include "movie/fli_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "lib/fli_writer.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "movie/player_machine.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace vistrel {
namespace {

using tools::Bytes;
using tools::FliPicture;

constexpr uint16_t ENTER = 0x1C0D, BACKSPACE = 0x0E08, ESC = 0x011B;

host::ScriptedEvent Key(double seconds, uint16_t code) {
  host::ScriptedEvent e;
  e.seconds = seconds;
  e.key = code;
  return e;
}

std::vector<FliPicture> Pictures(int count) {
  std::vector<FliPicture> pictures;
  for (int i = 0; i < count; i++) {
    FliPicture p{Bytes(tools::FLI_PICTURE_BYTES), Bytes(tools::FLI_PALETTE_BYTES)};
    for (int k = 0; k < tools::FLI_PICTURE_BYTES; k++)
      p.pixels[k] = uint8_t((k / 320 + k % 320 / 10 + 7 * i) % 64);
    for (int k = 0; k < tools::FLI_PALETTE_BYTES; k++) p.palette[k] = uint8_t((k + 5 * i) % 64);
    pictures.push_back(p);
  }
  return pictures;
}

class FliPlayerTest : public ::testing::Test {
 protected:
  void Start(std::vector<host::ScriptedEvent> keys = {}) {
    host::Options options;
    options.keys = std::move(keys);
    machine_ = std::make_unique<test::PlayerMachine>(options);
    ASSERT_EQ(machine_->memory_result(), 0);
    screen_ = platform::MK_FP(0xA000, 0);
    ASSERT_NE(screen_, nullptr);
  }
  void TearDown() override { machine_.reset(); }

  // Plays the movie in `bytes` with the parameter text `params`.
  int Play(const Bytes& bytes, const std::string& params) {
    path_ = dir_.write("MOVIE.FLI", bytes);
    std::string text = params;
    return PlayFLI(path_.data(), text.data());
  }
  // The lowest DOS handle is free again: the movie file was closed.
  bool FileClosed() {
    int handle = platform::DosOpen(path_.c_str(), 0);
    platform::DosClose(handle);
    return handle == first_handle_;
  }
  void SetUp() override {
    Start();
    first_handle_ = platform::DosOpen(dir_.write("PROBE", "x").c_str(), 0);
    platform::DosClose(first_handle_);
  }

  test::TempDir dir_;
  std::unique_ptr<test::PlayerMachine> machine_;
  uint8_t* screen_ = nullptr;
  std::string path_;
  int first_handle_ = -1;
};

TEST_F(FliPlayerTest, OnePassEndsOnTheLastPicture) {
  const std::vector<FliPicture> pictures = Pictures(3);
  EXPECT_EQ(Play(tools::EncodeFli(pictures, 2), " L1"), 0);
  EXPECT_EQ(Bytes(screen_, screen_ + FLI_SCREEN_BYTES), pictures[2].pixels);
  EXPECT_EQ(Bytes(fli_palette, fli_palette + 768), pictures[2].palette);
  EXPECT_TRUE(FileClosed());
}

// The ring frame turns the last picture into the first; the second pass then reads frame 2
// again from the file.
TEST_F(FliPlayerTest, RingFrameAndSecondPass) {
  const std::vector<FliPicture> pictures = Pictures(3);
  // Two passes end on the last picture again; three frames of a third pass would not.
  EXPECT_EQ(Play(tools::EncodeFli(pictures, 1), " R2"), 0);
  EXPECT_EQ(Bytes(screen_, screen_ + FLI_SCREEN_BYTES), pictures[2].pixels);
  EXPECT_TRUE(FileClosed());
}

TEST_F(FliPlayerTest, EveryWayOutClosesTheFile) {
  struct Case {
    const char* name;
    const char* params;
    int owed;  // 1: the previous item owes a pause until a key
    std::vector<host::ScriptedEvent> keys;
    int result;
    bool screen_untouched;  // ended before the mode set
  };
  const std::vector<Case> cases = {
      {"back during the owed pause", " L1", 1, {Key(0.5, BACKSPACE)}, 0, true},
      {"quit during the owed pause", " L1", 1, {Key(0.5, ESC)}, 1, true},
      {"quit during the header hold", " L1 H", 0, {Key(0.5, ESC)}, 1, false},
      {"back during the header hold", " L1 H", 0, {Key(0.5, BACKSPACE)}, 0, false},
      {"go on during the pause between passes", " L2 P", 0, {Key(0.5, ENTER)}, 0, false},
      {"quit while playing", " L0", 0, {Key(0.5, ESC)}, 1, false},
      {"back while playing", " L0", 0, {Key(0.5, BACKSPACE)}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    Start(c.keys);
    std::memset(screen_, 0x55, FLI_SCREEN_BYTES);
    if (c.owed) {
      delayed_fade = 1;
      PlayParams.pause = HOLD_UNTIL_KEY;
    }
    EXPECT_EQ(Play(tools::EncodeFli(Pictures(2), 2), c.params), c.result);
    EXPECT_TRUE(FileClosed());
    EXPECT_EQ(screen_[12345] == 0x55, c.screen_untouched);
    if (c.result == 0) {
      EXPECT_EQ(PlayParams.pause, 0.0f);  // nothing owed to the next item
    }
  }
}

// A damaged file ends the program before the previous item's pause is paid.
TEST_F(FliPlayerTest, BadFileFailsBeforeTheOwedPause) {
  Bytes movie = tools::EncodeFli(Pictures(1), 2);
  movie[4] = 0x12;  // the FLC magic number
  delayed_fade = 1;
  PlayParams.pause = 5.0f;
  int code = -1;
  try {
    Play(movie, " L1");
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, ERR_FLI_UNSUPPORTED);
  EXPECT_LT(machine_->machine().now_ms(), 1000.0);
  EXPECT_EQ(machine_->machine().console_output(), "Not a supported FLI format\n");
}

// S2 is exactly twice as fast: 5/70 s becomes 2.5/70 s, not 2/70 s.
TEST_F(FliPlayerTest, SpeedFactorIsExact) {
  auto play_ms = [&](int pictures) {
    TearDown();
    Start();
    const double start = machine_->machine().now_ms();
    EXPECT_EQ(Play(tools::EncodeFli(Pictures(pictures), 5), " L1 S2"), 0);
    return machine_->machine().now_ms() - start;
  };
  const double one = play_ms(1);
  const double nine = play_ms(9);
  EXPECT_NEAR(nine - one, 8 * 2.5 * 1000.0 / 70, 5.0);
}

}  // namespace
}  // namespace vistrel
