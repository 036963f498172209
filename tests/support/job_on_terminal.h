#pragma once
// A program run as a shell runs a job, on a pseudo-terminal of its own: a session leader
// standing for the shell starts it in a process group of its own, in the foreground or in the
// background (`&`), and waits for it. The test holds the terminal's other end: it types, reads
// the terminal's settings and signals the job.
//
//   JobOnTerminal job;
//   job.start({VISTREL_BINARY, "--headless", "PIC.TGA", "P"}, dir.path(), /*foreground=*/true);
//   job.type("q");  EXPECT_EQ(job.wait(), 0);  EXPECT_TRUE(job.cooked());
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace vistrel::test {

// A terminal as an interactive shell leaves it for a program: canonical input, echo, signals
// (Ctrl-C interrupts, Ctrl-Z suspends), one byte at least per read.
termios CookedTerminal();

class JobOnTerminal {
 public:
  // What the stand-in shell exits with when its job was stopped by the terminal (and killed).
  static constexpr int kJobStopped = 100;

  JobOnTerminal();
  ~JobOnTerminal();
  JobOnTerminal(const JobOnTerminal&) = delete;
  JobOnTerminal& operator=(const JobOnTerminal&) = delete;

  // Starts the job with `env` (NAME=VALUE) added; false when the terminal cannot be made. A
  // background job stopped by the terminal is killed, and the shell exits with kJobStopped.
  bool start(const std::vector<std::string>& argv, const std::string& cwd, bool foreground,
             const std::vector<std::string>& env = {});
  // The job's process id, once the shell has started it (0 before, or when it never does).
  pid_t job_pid(int patience_ms = 10'000) const;
  // The job's state letter from /proc (R, S, T, ...), or 0 when it is gone.
  char job_state() const;
  bool type(const std::string& bytes) const;
  // The terminal as the shell found it (canonical, echoing, signals on).
  const termios& cooked_attrs() const { return cooked_; }
  bool cooked() const;  // the terminal has the cooked settings
  bool raw() const;     // canonical input and echo are off
  bool set_cooked() const;
  // Waits for the shell: the job's exit status, 128 + N when killed by signal N, or
  // kJobStopped. -1 when it has not ended within `patience_ms`.
  int wait(int patience_ms = 30'000);
  // Polls `done` every 10 ms for up to `patience_ms`.
  template <typename F>
  static bool Within(int patience_ms, F done) {
    for (int waited = 0; waited <= patience_ms; waited += 10) {
      if (done()) return true;
      Sleep10ms();
    }
    return false;
  }

 private:
  static void Sleep10ms();
  pid_t shell_ = -1;
  int master_ = -1;
  std::string pid_file_;
  termios cooked_{};
};

}  // namespace vistrel::test
