// FLI files made by other programs, and damaged ones: played or refused with their own code and
// message, never a crash, an access outside the program's memory, or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/fli_player.h"
#include "movie/frame_clock.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

namespace fs = std::filesystem;

std::string Corpus() {
  const char* corpus = std::getenv("VISTREL_CORPUS");
  return corpus != nullptr ? corpus : "";
}

class FliCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<test::TestMachine>();
    ResetProgramState();
    ResetControlKeys();
    ResetPlayParams();
    ResetPalette();
    ResetVideoMode();
    ResetFliPalette();
    ResetFrameClock();
    ResetFatalError();
    ASSERT_EQ(Init_Memory(), 0);
  }
  void TearDown() override {
    ResetMemory();
    machine_.reset();
  }

  // The exit code of playing `path` once, or -1 when it played through.
  int Play(std::string path, const char* params) {
    std::string text = params;
    try {
      return PlayFLI(path.data(), text.data()) == 0 ? -1 : -2;
    } catch (const ProgramExit& e) {
      return e.code;
    }
  }

  std::unique_ptr<test::TestMachine> machine_;
};

TEST_F(FliCorpusTest, MoviePlaysOnceThrough) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  EXPECT_EQ(Play(Corpus() + "/movies/a.fli", " S0 L1"), -1) << machine_->console_output();
  EXPECT_EQ(machine_->console_output(), "");
}

TEST_F(FliCorpusTest, DamagedFilesEndWithTheirCode) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no damaged files to try";
  bool any = false;
  for (const auto& entry : fs::directory_iterator(Corpus() + "/malformed")) {
    if (entry.path().extension() != ".fli") continue;
    any = true;
    const std::string path = entry.path().string();
    TearDown();
    SetUp();
    const int code = Play(path, " L1");
    const std::string out = machine_->console_output();
    switch (code) {
      case ERR_FLI_EOF:
        EXPECT_EQ(out, "Unexpected End of File: " + path + "\n");
        break;
      case ERR_FLI_UNSUPPORTED:
        EXPECT_EQ(out, "Not a supported FLI format\n");
        break;
      case ERR_FLI_CORRUPT:
        EXPECT_EQ(out, "Bad or Corrupted File: " + path + "\n");
        break;
      default:
        ADD_FAILURE() << path << " ended with " << code << ": " << out;
    }
  }
  EXPECT_TRUE(any) << "no .fli file in the corpus's malformed folder";
}

}  // namespace
}  // namespace vistrel
