// FLI files made by other programs, and damaged ones: played or refused with their own code and
// message, never a crash, an access outside the program's memory, or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/fatal_error.h"
#include "movie/fli_player.h"
#include "movie/player_machine.h"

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
    machine_ = std::make_unique<test::PlayerMachine>();
    ASSERT_EQ(machine_->memory_result(), 0);
  }
  void TearDown() override { machine_.reset(); }

  // The exit code of playing `path` once, or -1 when it played through.
  int Play(std::string path, const char* params) {
    std::string text = params;
    try {
      return PlayFLI(path.data(), text.data()) == 0 ? -1 : -2;
    } catch (const ProgramExit& e) {
      return e.code;
    }
  }

  std::unique_ptr<test::PlayerMachine> machine_;
};

TEST_F(FliCorpusTest, MoviePlaysOnceThrough) {
  if (Corpus().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus movies to play";
  EXPECT_EQ(Play(Corpus() + "/movies/a.fli", " S0 L1"), -1) << machine_->machine().console_output();
  EXPECT_EQ(machine_->machine().console_output(), "");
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
    const std::string out = machine_->machine().console_output();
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
