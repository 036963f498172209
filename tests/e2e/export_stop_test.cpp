// How an export ends when it is asked to, or is killed: a signal while the pictures are being
// encoded stops it with the break status and no file; nothing ever stands under the name asked
// for until the file is complete; the temporary files go where TMPDIR says. And how long a run
// with an export on the emulated clock lasts: no key is waited for, --stop-after sets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program started in `dir` with its output in files there and its temporary files in
// `dir`/tmp (TMPDIR), for a test that acts on it while it runs. Killed by its process id, if
// still running, when the test is over.
class Running {
 public:
  Running(const TempDir& dir, const std::vector<std::string>& args) {
    fs::create_directories(dir.path("tmp"));
    const std::string tmp = fs::canonical(dir.path("tmp")).string();
    pid_ = fork();
    if (pid_ == 0) {
      setenv("TMPDIR", tmp.c_str(), 1);
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_RDONLY);
      const int out = open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(null, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(VISTREL_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(VISTREL_BINARY, argv.data());
      _exit(127);
    }
  }
  ~Running() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The exit status (128 + N when ended by signal N) once it has ended within `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!status_) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      } else if (Clock::now() >= until) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The temporary files the process has open (unlinked, in `folder`): for each, how far into it
// the process is and how large it is.
struct OpenTemporary {
  std::string name;
  long long at = 0, size = 0;
};
std::vector<OpenTemporary> OpenTemporaries(pid_t pid, const std::string& folder) {
  std::vector<OpenTemporary> found;
  std::error_code error;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const fs::directory_entry& fd : fs::directory_iterator(fds, error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (error || target.rfind(folder + "/vistrel-", 0) != 0) continue;
    if (target.find("(deleted)") == std::string::npos) continue;
    OpenTemporary t{target};
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + fd.path().filename().string());
    std::string key;
    while (info >> key) {
      if (key == "pos:") info >> t.at;
    }
    struct stat st {};
    if (stat(fd.path().c_str(), &st) == 0) t.size = st.st_size;
    found.push_back(t);
  }
  return found;
}

// Waits until the pictures kept during the run are read back, which is when the encoding
// starts again on a larger screen after the run, or when a GIF is written: the spool is read
// from its start. False when that is not seen in time.
bool WaitForEncoding(pid_t pid, const std::string& folder) {
  const auto until = Clock::now() + std::chrono::seconds(120);
  while (Clock::now() < until) {
    for (const OpenTemporary& t : OpenTemporaries(pid, folder)) {
      if (t.size > 0 && t.at < t.size / 2) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Waits until the run plays, which is when its temporary file has taken something.
bool WaitForPlaying(pid_t pid, const std::string& folder) {
  for (auto until = Clock::now() + std::chrono::seconds(60); Clock::now() < until;) {
    for (const OpenTemporary& t : OpenTemporaries(pid, folder)) {
      if (t.size > 0) return true;
    }
  }
  return false;
}

// What `dir` holds besides the show's own files and the run's output.
std::vector<std::string> LeftBehind(const TempDir& dir) {
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name != "A.FLI" && name != "B.GIF" && name != "LONG.TXT" && name != "run.out" &&
        name != "run.err" && name != "tmp") {
      left.push_back(name);
    }
  }
  return left;
}

std::string Tmp(const TempDir& dir) {
  return fs::canonical(dir.path("tmp")).string();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A long show of many pictures, so that its encoding lasts well beyond the moment the signal
// comes: the three pictures of A.FLI again and again for two minutes of emulated time.
std::vector<std::string> LongRun(const std::string& name, double seconds) {
  return {"--headless",       "--virtual-clock", "--stop-after=" + std::to_string(seconds),
          "--export=" + name, "A.FLI",           "L0"};
}

// A show whose last picture is on a larger screen than the rest: the WebP and video encoders,
// which took the pictures while the run played, start again on the larger canvas once the run
// has ended, with every picture so far. `passes` of A.FLI's three pictures make that last long
// enough for a signal to come in the middle of it.
std::vector<std::string> GrowingRun(const TempDir& dir, const std::string& name, int passes) {
  dir.write("LONG.TXT", "A.FLI L" + std::to_string(passes) + "\nB.GIF P1\n");
  return {"--headless", "--virtual-clock", "--export=" + name, "LONG.TXT"};
}

// Sends `signal` to the run exporting `name`: it ends within a second with the break status,
// saying so, and leaves nothing.
void ExpectStoppedBySignal(Running& run, const TempDir& dir, const std::string& name, int signal) {
  kill(run.pid(), signal);
  const std::optional<int> status = run.wait(std::chrono::seconds(1));
  ASSERT_TRUE(status.has_value()) << "still running a second after the signal";
  EXPECT_EQ(*status, 1);
  const std::string err = ReadText(dir.path("run.err"));
  EXPECT_NE(err.find("interrupted: " + name + " was not written"), std::string::npos) << err;
  EXPECT_EQ(LeftBehind(dir), std::vector<std::string>{});
}

TEST(ExportStop, ASignalDuringTheEncodingEndsItWithinASecondWithTheBreakStatusAndNoFile) {
  struct Case {
    const char* format;
    int signal;
    int passes;  // each frame of WebP costs far less than one of video
  };
  for (const Case c :
       {Case{"webp", SIGHUP, 600}, Case{"mp4", SIGTERM, 150}, Case{"webm", SIGINT, 100}}) {
    SCOPED_TRACE(std::string(c.format) + " stopped by " + strsignal(c.signal));
    TempDir dir;
    WriteShowFiles(dir);
    const std::string name = std::string("show.") + c.format;
    Running run(dir, GrowingRun(dir, name, c.passes));
    ASSERT_TRUE(WaitForEncoding(run.pid(), Tmp(dir))) << ReadText(dir.path("run.err"));
    ExpectStoppedBySignal(run, dir, name, c.signal);
  }
}

// A signal while the run plays is a break that ends the run, and the export then writes no
// file: the one who sent it wants the program to end.
TEST(ExportStop, ASignalWhileTheRunPlaysEndsItWithTheBreakStatusAndNoFile) {
  for (const char* format : {"gif", "mp4"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    WriteShowFiles(dir);
    const std::string name = std::string("show.") + format;
    Running run(dir, LongRun(name, 600));
    ASSERT_TRUE(WaitForPlaying(run.pid(), Tmp(dir)));
    ExpectStoppedBySignal(run, dir, name, SIGTERM);
  }
}

// Killed where it cannot clean up, at any moment: while it plays (GIF), and while it encodes
// (WebP), the name asked for never holds part of a file.
TEST(ExportStop, SigkillLeavesNoFileUnderTheFinalName) {
  for (const char* format : {"gif", "webp"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    WriteShowFiles(dir);
    const std::string name = std::string("show.") + format;
    Running run(dir, GrowingRun(dir, name, 600));
    ASSERT_TRUE(WaitForPlaying(run.pid(), Tmp(dir)));
    if (std::string(format) == "webp") {
      ASSERT_TRUE(WaitForEncoding(run.pid(), Tmp(dir)));
    }
    kill(run.pid(), SIGKILL);
    ASSERT_EQ(run.wait(std::chrono::seconds(10)), 128 + SIGKILL);
    EXPECT_FALSE(fs::exists(dir.path(name)));
  }
}

// The run's temporary files are made in TMPDIR: a folder there takes them, and one that does
// not exist refuses the run before it starts.
TEST(ExportStop, TemporaryFilesGoWhereTmpdirSays) {
  for (const char* format : {"gif", "webp"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    WriteShowFiles(dir);
    const std::string name = std::string("show.") + format;
    Running run(dir, LongRun(name, 30));
    bool seen = false;
    while (!seen && !run.wait(std::chrono::milliseconds(0))) {
      seen = !OpenTemporaries(run.pid(), Tmp(dir)).empty();
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(run.wait(std::chrono::seconds(120)), 0) << ReadText(dir.path("run.err"));
    ASSERT_TRUE(fs::exists(dir.path(name)));
    const auto size = fs::file_size(dir.path(name));

    // The file already there is left as it was.
    ProgramResult refused = RunProgram(
        "/bin/sh", {"-c",
                    "cd \"$1\" && TMPDIR=\"$1/none\" exec \"$0\" --headless --virtual-clock "
                    "--export=" +
                        name + " A.FLI",
                    VISTREL_BINARY, dir.path()});
    EXPECT_EQ(refused.status, 69);
    EXPECT_NE(refused.err.find("cannot make a temporary file in " + dir.path("none")),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(fs::file_size(dir.path(name)), size);
    EXPECT_EQ(LeftBehind(dir), std::vector<std::string>{name});
  }
}

// A lone movie plays its passes until a key; an export on the emulated clock, started from a
// terminal, takes no key from it (its passes come faster than anyone types): the first pass is
// the export, ended as Enter would end it, with one line saying so.
TEST(ExportStop, AnEmulatedClockExportFromATerminalEndsAfterOnePass) {
  if (!Installed("/usr/bin/script") || !Installed("/usr/bin/timeout")) {
    GTEST_SKIP() << "script or timeout is not installed (bsdutils, coreutils)";
  }
  TempDir dir;
  WriteShowFiles(dir);
  // The guard ends a run that waits for a key after all (status 124).
  ProgramResult r = RunProgram(
      "/usr/bin/timeout",
      {"60", "/usr/bin/script", "-qec",
       std::string("exec ") + VISTREL_BINARY + " --headless --virtual-clock --export=p.gif A.FLI",
       "/dev/null"},
      dir.path());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("vistrel: an export on the emulated clock takes keys from --keys only: "
                       "the wait ends as Enter would end it"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::exists(dir.path("p.gif")));
}

// --stop-after gives the run its length, even where no key can come: an L0 movie plays pass
// after pass until that time, with an export or without, and no wait is ended by an Enter.
TEST(ExportStop, StopAfterSetsTheLengthOfAnEndlessMovieWithNoKeySource) {
  TempDir dir;
  WriteShowFiles(dir);
  for (const bool exporting : {false, true}) {
    SCOPED_TRACE(exporting ? "with an export" : "without an export");
    std::vector<std::string> args = {"--headless", "--virtual-clock", "--stop-after=3",
                                     "--frames=frames"};
    if (exporting) args.push_back("--export=l0.gif");
    args.insert(args.end(), {"A.FLI", "L0"});
    ProgramResult r = RunVistrel(args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("the wait ends as Enter would end it"), std::string::npos) << r.err;
    const std::vector<ShownPicture> shown = ReadFramesLog(dir.path("frames"));
    ASSERT_FALSE(shown.empty());
    // A pass is three pictures of 5/70 s: the last ones shown come in the run's last pass.
    EXPECT_GT(shown.back().ms, 3000 - 3 * 5000.0 / 70);
    EXPECT_LE(shown.back().ms, 3000);
    fs::remove_all(dir.path("frames"));
  }
}

}  // namespace
}  // namespace vistrel::test
