/*
 * Forks twice to put a program under job control: start() makes a shell process on a new
 * pseudo-terminal, and that shell forks the job. The job's id comes back through a file in the
 * working directory, which job_pid() polls, and its end comes back as the shell's exit status,
 * which wait() collects. Typing and terminal settings go through the master end, so they need a
 * successful start() first.
 */
#include "support/job_on_terminal.h"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vistrel::test {

termios CookedTerminal() {
  termios attrs{};
  cfmakeraw(&attrs);
  attrs.c_lflag |= ICANON | ECHO | ISIG;
  attrs.c_iflag |= ICRNL;
  attrs.c_oflag |= OPOST | ONLCR;
  attrs.c_cc[VINTR] = 0x03;
  attrs.c_cc[VSUSP] = 0x1A;
  attrs.c_cc[VMIN] = 1;
  return attrs;
}

JobOnTerminal::JobOnTerminal() : cooked_(CookedTerminal()) {}

JobOnTerminal::~JobOnTerminal() {
  // wait() sets shell_ to -1 once it has collected the shell, so nothing is signalled here after
  // that.
  if (shell_ > 0) {
    // The shell's job first (a stopped one is woken so that it can die), then the shell.
    if (const pid_t job = job_pid(0); job > 0) {
      kill(job, SIGKILL);
      kill(job, SIGCONT);
    }
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (!pid_file_.empty()) std::remove(pid_file_.c_str());
}

bool JobOnTerminal::start(const std::vector<std::string>& argv, const std::string& cwd,
                          bool foreground, const std::vector<std::string>& env) {
  pid_file_ = cwd + "/.job-pid";
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  termios attrs = cooked_;
  shell_ = forkpty(&master_, nullptr, &attrs, nullptr);
  if (shell_ < 0) return false;
  if (shell_ > 0) return true;

  // The stand-in shell: a session leader owning the terminal, as an interactive shell is.
  if (chdir(cwd.c_str()) != 0) _exit(127);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  // Changing the foreground group from a background group raises SIGTTOU, which would stop the
  // caller. The job inherits this setting and restores the default before execv, because an
  // ignored signal stays ignored across it.
  signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (foreground) tcsetpgrp(0, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  // Shell and job both set the group and the foreground, so these are in place whichever of them
  // runs first.
  setpgid(job, job);
  if (foreground) tcsetpgrp(0, job);
  {
    std::ofstream out(pid_file_ + ".tmp");
    out << job << "\n";
  }
  // The rename makes the id visible only once the file is complete, so a poll cannot read half a
  // number.
  std::rename((pid_file_ + ".tmp").c_str(), pid_file_.c_str());
  int status = 0;
  for (;;) {
    // A foreground job stopped by Ctrl-Z is the test's to continue; a background job stopped
    // by the terminal means it touched the terminal it must leave alone.
    if (waitpid(job, &status, foreground ? 0 : WUNTRACED) != job) _exit(126);
    if (WIFSTOPPED(status)) {
      kill(job, SIGKILL);
      kill(job, SIGCONT);
      waitpid(job, nullptr, 0);
      _exit(kJobStopped);
    }
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
  }
}

pid_t JobOnTerminal::job_pid(int patience_ms) const {
  pid_t pid = 0;
  Within(patience_ms, [&] {
    std::ifstream in(pid_file_);
    return bool(in >> pid);
  });
  return pid;
}

char JobOnTerminal::job_state() const {
  const pid_t pid = job_pid(0);
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // pid (name) STATE ...: the name may hold spaces, the last ')' ends it.
  const size_t close = line.rfind(')');
  // In "12 (a b) S 1" the last ')' is at index 7 and the letter at 9.
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

bool JobOnTerminal::type(const std::string& bytes) const {
  // The terminal treats these as typed keys: with signals on, byte 0x03 interrupts the foreground
  // group. A short write counts as failure.
  return write(master_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

bool JobOnTerminal::cooked() const {
  termios now{};
  if (tcgetattr(master_, &now) != 0) return false;
  const tcflag_t local = ICANON | ECHO | ISIG;
  return (now.c_lflag & local) == (cooked_.c_lflag & local) && now.c_cc[VMIN] == 1;
}

bool JobOnTerminal::raw() const {
  termios now{};
  return tcgetattr(master_, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
}

bool JobOnTerminal::set_cooked() const {
  termios now{};
  if (tcgetattr(master_, &now) != 0) return false;
  // Only the local and input flags and the two read limits go back; output flags stay as the job
  // left them.
  now.c_lflag = cooked_.c_lflag;
  now.c_iflag = cooked_.c_iflag;
  now.c_cc[VMIN] = cooked_.c_cc[VMIN];
  now.c_cc[VTIME] = cooked_.c_cc[VTIME];
  return tcsetattr(master_, TCSANOW, &now) == 0;
}

int JobOnTerminal::wait(int patience_ms) {
  if (shell_ <= 0) return -1;
  int status = 0;
  // waitpid gives 0 while the shell still runs. After a timeout shell_ is kept, so wait() can be
  // called again.
  if (!Within(patience_ms, [&] { return waitpid(shell_, &status, WNOHANG) == shell_; })) return -1;
  shell_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void JobOnTerminal::Sleep10ms() {
  usleep(10'000);
}

}  // namespace vistrel::test
