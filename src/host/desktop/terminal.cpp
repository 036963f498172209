#include "host/desktop/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "host/key_codes.h"

namespace vistrel::host {

struct Terminal::Saved {
  termios attrs;
};

namespace {

std::atomic<int> g_interrupted{0};
std::atomic<int> g_ever_interrupted{0};
extern "C" void OnInterrupt(int signal) {
  g_interrupted.store(signal);
  g_ever_interrupted.store(signal);
}

// The settings the handlers put back (cooked) and set again (raw): plain copies, since a handler
// may only make async-signal-safe calls (tcsetattr, tcgetpgrp and sigprocmask are).
termios g_crash_attrs;
termios g_raw_attrs;
std::atomic<bool> g_crash_restore{false};

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction g_previous[sizeof kCrashSignals / sizeof kCrashSignals[0]];

// Only the foreground process group may use the terminal: a program started with `&`, or sent
// there with Ctrl-Z and `bg`, would be stopped by the terminal at its first read or change.
bool InForeground() {
  return tcgetpgrp(0) == getpgrp();
}

// Sets the terminal even from the background (the way out must put it back wherever the
// program is): with SIGTTOU blocked the change is made instead of stopping the process.
void SetAttrs(const termios& attrs) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetattr(0, TCSANOW, &attrs);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

extern "C" void OnCrash(int signal) {
  if (g_crash_restore.load()) SetAttrs(g_crash_attrs);
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
  }
  raise(signal);
}

// A way out through exit() that skips the destructors: Xlib ends the process this way when the
// X connection or the window goes away.
extern "C" void OnExit() {
  if (g_crash_restore.load()) SetAttrs(g_crash_attrs);
}

// Ctrl-Z: the shell gets its terminal back as it was, then the process stops as it would have.
extern "C" void OnStop(int) {
  const int saved_errno = errno;
  if (g_crash_restore.load() && InForeground()) SetAttrs(g_crash_attrs);
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  // Stops at the unblocking; goes on here after SIGCONT.
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  signal(SIGTSTP, OnStop);
  errno = saved_errno;
}

// Continued (`fg`, or `bg` and later `fg`): raw again, once the terminal is ours.
extern "C" void OnContinue(int) {
  const int saved_errno = errno;
  if (g_crash_restore.load() && InForeground()) tcsetattr(0, TCSANOW, &g_raw_attrs);
  errno = saved_errno;
}

}  // namespace

void Terminal::CatchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &sa, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_NODEFER;
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
    sigaction(kCrashSignals[i], &crash, &g_previous[i]);
  }
  struct sigaction job {};
  sigemptyset(&job.sa_mask);
  job.sa_flags = SA_RESTART;
  job.sa_handler = OnStop;
  sigaction(SIGTSTP, &job, nullptr);
  job.sa_handler = OnContinue;
  sigaction(SIGCONT, &job, nullptr);
  std::atexit(OnExit);
}

int Terminal::TakeInterrupt() {
  return g_interrupted.exchange(0);
}

int Terminal::AnyInterrupt() {
  return g_ever_interrupted.load();
}

Terminal::Terminal(bool use) {
  if (!use || isatty(0) != 1) return;
  wanted_ = true;
  take();
}

Terminal::~Terminal() {
  restore();
  delete saved_;
}

void Terminal::take() {
  if (active_ || !wanted_ || !InForeground()) return;
  if (!saved_) saved_ = new Saved;
  if (tcgetattr(0, &saved_->attrs) != 0) {
    wanted_ = false;
    return;
  }
  termios raw = saved_->attrs;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  g_crash_attrs = saved_->attrs;
  g_raw_attrs = raw;
  g_crash_restore.store(true);
  tcsetattr(0, TCSANOW, &raw);
  active_ = true;
}

void Terminal::restore() {
  if (!active_) return;
  g_crash_restore.store(false);
  SetAttrs(saved_->attrs);
  active_ = false;
  wanted_ = false;
}

void Terminal::poll(InputSink& sink) {
  // Started in the background: the terminal is taken once the program comes to the foreground.
  if (!active_) take();
  if (!active_ || !InForeground()) return;
  pollfd p{0, POLLIN, 0};
  while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
    char buf[64];
    ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0) break;
    pending_.append(buf, size_t(n));
  }
  DecodeTerminalBytes(pending_, true, sink);
}

void DecodeTerminalBytes(std::string& bytes, bool final, InputSink& sink) {
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = uint8_t(bytes[i]);
    if (c == 0x1B) {
      if (i + 1 >= bytes.size()) {
        if (!final) break;
        sink.key(KEY_ESC);
        ++i;
        continue;
      }
      char kind = bytes[i + 1];
      if (kind != '[' && kind != 'O') {
        sink.key(KEY_ESC);
        ++i;
        continue;
      }
      // CSI or SS3 sequence: parameters, then one final byte from 40h to 7Eh.
      size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
      if (j >= bytes.size()) {
        // Incomplete: kept for the next read, or dropped when nothing more is coming.
        bytes.erase(0, final ? bytes.size() : i);
        return;
      }
      if (j == i + 2 && bytes[j] == 'C') sink.key(KEY_RIGHT);
      if (j == i + 2 && bytes[j] == 'D') sink.key(KEY_LEFT);
      i = j + 1;
      continue;
    }
    if (c == '\r' || c == '\n') {
      sink.key(KEY_ENTER);
    } else if (c == 0x7F) {
      sink.key(KEY_BACKSPACE);
    } else if (c == 0x08) {
      sink.key(KEY_CTRL_H);
    } else if (c == 0x03) {
      sink.ctrl_break();
    } else if (auto code = KeyCodeOfChar(char(c))) {
      sink.key(*code);
    }
    ++i;
  }
  bytes.erase(0, i);
}

}  // namespace vistrel::host
