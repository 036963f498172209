// The program on a real terminal (a pseudo-terminal): Ctrl-C typed there, the ending signals
// and a crash each end it, and the terminal is put back as it was on every way out.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/job_on_terminal.h"
#include "support/run_program.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

// How a run is ended from outside.
struct Ending {
  const char* how;
  char typed;  // a byte typed on the terminal, or 0
  int signal;  // a signal sent to the process, or 0
  int status;  // exit status; 128 + N when killed by signal N
};

// A crash is passed on to whoever handles it after the terminal is put back: the default
// action, or AddressSanitizer, which reports a SEGV and exits with 1.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSegvStatus = 1;
#else
constexpr int kSegvStatus = 128 + SIGSEGV;
#endif

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.how;
}

// vistrel on its own pseudo-terminal, holding a picture until a key with the real clock.
class OnATerminal : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override { dir.write("PIC.TGA", SmallPicture()); }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
  // Starts the program; returns once it has shown the picture (its break handler is in place
  // then), or false when it does not within `patience`.
  bool Start(std::vector<std::string> args) {
    termios attrs = CookedTerminal();
    cooked = attrs;
    std::vector<std::string> all{VISTREL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = forkpty(&master, nullptr, &attrs, nullptr);
    if (pid < 0) return false;
    if (pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // No timing is checked here: the wait only keeps a broken program from hanging the test.
    for (int i = 0; i < 3000; ++i) {
      if (std::filesystem::exists(dir.path("frames/000001.png"))) return true;
      if (waitpid(pid, &ended, WNOHANG) == pid) {
        pid = -1;
        return false;
      }
      usleep(10'000);
    }
    return false;
  }
  // Waits for the end; the exit status, or 128 + N when killed by signal N.
  int Wait() {
    if (pid > 0) waitpid(pid, &ended, 0);
    pid = -1;
    return WIFEXITED(ended) ? WEXITSTATUS(ended) : 128 + WTERMSIG(ended);
  }
  bool Restored() {
    termios now{};
    if (tcgetattr(master, &now) != 0) return false;
    const tcflag_t local = ICANON | ECHO | ISIG;
    return (now.c_lflag & local) == (cooked.c_lflag & local) && now.c_cc[VMIN] == 1;
  }
  TempDir dir;
  pid_t pid = -1;
  int ended = 0;  // wait status once the program has ended
  int master = -1;
  termios cooked{};
};

TEST_P(OnATerminal, EndsOnceAndPutsTheTerminalBack) {
  const Ending& e = GetParam();
  ASSERT_TRUE(Start({"--headless", "--frames=frames", "PIC.TGA", "P"}));
  termios raw{};
  ASSERT_EQ(tcgetattr(master, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "keys are read raw while it runs";
  if (e.typed != 0) {
    ASSERT_EQ(write(master, &e.typed, 1), 1);
  }
  if (e.signal != 0) kill(pid, e.signal);
  EXPECT_EQ(Wait(), e.status);
  EXPECT_TRUE(Restored());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, OnATerminal,
    ::testing::Values(Ending{"CtrlCTyped", 0x03, 0, 1}, Ending{"Sigint", 0, SIGINT, 1},
                      Ending{"Sigterm", 0, SIGTERM, 1}, Ending{"Sighup", 0, SIGHUP, 1},
                      Ending{"QuitKeyTyped", 'q', 0, 0},
                      Ending{"CrashBySigquit", 0, SIGQUIT, 128 + SIGQUIT},
                      Ending{"CrashBySigsegv", 0, SIGSEGV, kSegvStatus}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.how); });

// A host error after the terminal was taken over (the frames folder cannot be made) ends with
// its status, the terminal put back on the way out.
TEST_F(OnATerminal, HostErrorPutsTheTerminalBack) {
  dir.write("frames", "a file where the folder should be");
  EXPECT_FALSE(Start({"--headless", "--frames=frames/sub", "PIC.TGA", "P"}));
  EXPECT_EQ(Wait(), 69);
  EXPECT_TRUE(Restored());
}

// As a job of an interactive shell.
class AsAJob : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("PIC.TGA", SmallPicture()); }
  TempDir dir;
  JobOnTerminal job;
};

// `vistrel PIC.TGA P &`: a job in the background is stopped by the terminal at its first change
// of the terminal's settings; it leaves them alone and runs to its end (no key can come to it).
TEST_F(AsAJob, InTheBackgroundItLeavesTheTerminalAlone) {
  ASSERT_TRUE(job.start({VISTREL_BINARY, "--headless", "--virtual-clock", "PIC.TGA", "P"},
                        dir.path(), /*foreground=*/false));
  EXPECT_EQ(job.wait(), 0) << "(" << JobOnTerminal::kJobStopped << ": stopped by the terminal)";
  EXPECT_TRUE(job.cooked());
}

// Ctrl-Z gives the shell its terminal back as it was; after the shell has set it as it likes
// (cooked) and the job is continued in the foreground (`fg`), the terminal is raw again and the
// job takes its keys.
TEST_F(AsAJob, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  ASSERT_TRUE(job.start({VISTREL_BINARY, "--headless", "--frames=frames", "PIC.TGA", "P"},
                        dir.path(), /*foreground=*/true));
  ASSERT_TRUE(JobOnTerminal::Within(30'000, [&] {
    return std::filesystem::exists(dir.path("frames/000001.png"));
  })) << "the picture was not shown";
  ASSERT_TRUE(job.raw());
  ASSERT_TRUE(job.type("\x1a"));
  ASSERT_TRUE(JobOnTerminal::Within(10'000, [&] { return job.job_state() == 'T'; }))
      << "not stopped by Ctrl-Z (state " << job.job_state() << ")";
  EXPECT_TRUE(job.cooked()) << "the terminal is left raw while the job is stopped";

  ASSERT_TRUE(job.set_cooked());
  ASSERT_EQ(kill(job.job_pid(), SIGCONT), 0);
  EXPECT_TRUE(JobOnTerminal::Within(10'000, [&] { return job.raw(); }))
      << "the terminal is not raw again after fg";
  ASSERT_TRUE(job.type("q"));
  EXPECT_EQ(job.wait(), 0) << "the key typed after fg did not end the hold";
  EXPECT_TRUE(job.cooked());
}

}  // namespace
}  // namespace vistrel::test
