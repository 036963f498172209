/*
 * Takes keys from a terminal on standard input one by one, without echo, and turns their bytes
 * into key events. The constructor saves the old settings before changing them; restore, which the
 * destructor also calls, puts them back, and the crash handler does the same from a global copy.
 * Each poll gathers the waiting bytes in pending_ and has DecodeTerminalBytes consume them. An
 * interrupt signal only leaves its number in an atomic, which TakeInterrupt reads and resets in
 * one step.
 */
#include "host/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "host/key_codes.h"

namespace vistrel::host {

struct Terminal::Saved {
  termios attrs;
};

namespace {

std::atomic<int> g_interrupted{0};
extern "C" void OnInterrupt(int signal) {
  g_interrupted.store(signal);
}

// The settings a crash handler puts back: a plain copy, since a handler may only make
// async-signal-safe calls (tcsetattr is one).
termios g_crash_attrs;
std::atomic<bool> g_crash_restore{false};

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction g_previous[sizeof kCrashSignals / sizeof kCrashSignals[0]];

extern "C" void OnCrash(int signal) {
  if (g_crash_restore.load()) tcsetattr(0, TCSANOW, &g_crash_attrs);
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
  }
  // The earlier action is back in place by now, and SA_NODEFER leaves the signal unblocked, so it
  // is delivered again at once to that action.
  raise(signal);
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
}

int Terminal::TakeInterrupt() {
  return g_interrupted.exchange(0);
}

Terminal::Terminal(bool use) {
  if (!use || isatty(0) != 1) return;
  saved_ = new Saved;
  if (tcgetattr(0, &saved_->attrs) != 0) {
    delete saved_;
    saved_ = nullptr;
    return;
  }
  termios raw = saved_->attrs;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  // With both at zero a read returns at once with what is there, even nothing. ISIG is left as it
  // was, so Ctrl+C can still arrive as SIGINT.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // The copy is filled before the flag is raised, and both before the mode changes, so a crash in
  // between never restores unset attributes.
  g_crash_attrs = saved_->attrs;
  g_crash_restore.store(true);
  tcsetattr(0, TCSANOW, &raw);
  active_ = true;
}

Terminal::~Terminal() {
  restore();
  delete saved_;
}

void Terminal::restore() {
  if (!active_) return;
  g_crash_restore.store(false);
  tcsetattr(0, TCSANOW, &saved_->attrs);
  active_ = false;
}

void Terminal::poll(InputSink& sink) {
  if (!active_) return;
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
      // Only a sequence without parameters gives a key: 1B 5B 44 is KEY_LEFT, while 1B 5B 31 3B 35
      // 43 is consumed whole and gives none.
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
