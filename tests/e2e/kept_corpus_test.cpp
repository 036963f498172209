// Every file the fuzzers kept for the readers of whole files (pictures and scripts, in
// fuzz/corpus) and every damaged file of the shared corpus, played through the whole program
// headless on the emulated clock: each plays to its end or ends with one of the program's codes
// and that code's exact message; never a crash, a hang or a status of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/error_messages.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

namespace fs = std::filesystem;

// An Esc after 2 s of emulated time ends a movie that loops, a script that never ends or a
// picture's hold: by then each file has been read and drawn, and a looping script has gone round
// (it reads itself a byte per DOS read, so 30 s of looping took seconds of real time).
const std::vector<std::string> kRun = {"--headless", "--virtual-clock", "--no-retrace",
                                       "--keys=2:Esc"};

// Plays `name` and checks how it ended. `named`: the name the messages carry, "" when the
// file may name others (a script's lines) and only the message's shape can be checked.
void PlayAndCheck(const std::string& name, const std::string& cwd, const std::string& named) {
  std::vector<std::string> args = kRun;
  args.push_back(name);
  const ProgramResult run = RunVistrel(args, cwd);
  if (run.status == 0) {
    EXPECT_EQ(run.out, "") << name;
    return;
  }
  ASSERT_TRUE(run.status >= 1 && run.status <= 25)
      << name << " ended with " << run.status << ": " << run.out << run.err;
  if (named.empty()) {
    EXPECT_TRUE(IsErrorMessage(run.status, run.out))
        << name << " " << run.status << ": " << run.out;
  } else {
    EXPECT_EQ(run.out, ErrorMessage(run.status, named)) << name << " " << run.status;
  }
}

// Hundreds of whole-program runs: a Release-build test. Under the sanitizers the fuzz targets
// have played the same files through the same code.
#ifdef NDEBUG
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

TEST(KeptCorpus, EveryKeptFileEndsWithAStatusAndItsMessage) {
  if (!kReleaseBuild) GTEST_SKIP() << "runs in the Release build only";
  const struct {
    const char* target;
    const char* extension;
  } kTargets[] = {{"gif_reader", ".GIF"},
                  {"pcx_reader", ".PCX"},
                  {"tga_reader", ".TGA"},
                  {"script_reader", ".TXT"}};
  for (const auto& t : kTargets) {
    const fs::path kept = fs::path(VISTREL_SOURCE_DIR) / "fuzz" / "corpus" / t.target;
    ASSERT_TRUE(fs::is_directory(kept)) << kept;
    int played = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
      SCOPED_TRACE(entry.path().string());
      // Each under the name the fuzz target gave it, in a folder of its own: a script's lines
      // then find only the script itself.
      TempDir dir;
      const std::string name = std::string("FUZZ") + t.extension;
      fs::copy_file(entry.path(), dir.path(name));
      const bool is_script = std::string(t.extension) == ".TXT";
      PlayAndCheck(name, dir.path(), is_script ? "" : name);
      ++played;
    }
    EXPECT_GT(played, 0) << "nothing kept for " << t.target;
  }
}

TEST(KeptCorpus, EveryDamagedFileOfTheSharedCorpusEndsWithAStatusAndItsMessage) {
  const char* corpus = std::getenv("VISTREL_CORPUS");
  if (corpus == nullptr) GTEST_SKIP() << "VISTREL_CORPUS is not set: no damaged files to play";
  int played = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(corpus) / "malformed")) {
    SCOPED_TRACE(entry.path().string());
    PlayAndCheck(entry.path().string(), "", entry.path().string());
    ++played;
  }
  EXPECT_GT(played, 0) << "no damaged files in the corpus";
}

}  // namespace
}  // namespace vistrel::test
