#pragma once
// The controlling terminal as a keyboard: when standard input is a terminal it is put into raw,
// no-echo mode (signals stay on, so Ctrl-C still arrives as SIGINT) and always put back. Only
// in the foreground: a program in the background leaves the terminal alone until it is brought
// forward; Ctrl-Z gives the shell its terminal back as it was, and `fg` makes it raw again.
#include <cstdint>
#include <string>

#include "host/input_sink.h"

namespace vistrel::host {

class Terminal {
 public:
  // `use` false: never touches the terminal (tests, or input not wanted).
  explicit Terminal(bool use);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool active() const { return active_; }
  // Puts the terminal back as it was found; safe to call more than once.
  void restore();
  // Reads what was typed and hands it to `sink` as BIOS key codes.
  void poll(InputSink& sink);

  // Signal handling for the whole process. SIGINT, SIGTERM and SIGHUP are only noted; the
  // machine turns each into a break at its next poll. A crash (SIGSEGV, SIGABRT from an
  // uncaught exception, SIGQUIT, ...) puts the terminal back before the signal goes on to what
  // handled it before (the default, or a sanitizer's report), and so does exit() called where
  // no destructor runs (a library ending the process). SIGTSTP and SIGCONT hand the terminal
  // over and take it back.
  static void CatchInterrupts();
  // The signal noted since the last call (SIGINT, SIGTERM or SIGHUP), or 0.
  static int TakeInterrupt();
  // The last of those signals noted since the start, taken or not, or 0.
  static int AnyInterrupt();

 private:
  // Raw mode, once the program is in the foreground.
  void take();
  bool wanted_ = false;  // standard input is a terminal and the caller wants it
  bool active_ = false;
  std::string pending_;  // bytes of an escape sequence not complete yet
  struct Saved;
  Saved* saved_ = nullptr;
};

// Turns terminal bytes into key codes; bytes of an incomplete escape sequence stay in `bytes`.
// `final` says no more bytes follow now (a lone ESC is then the Esc key).
void DecodeTerminalBytes(std::string& bytes, bool final, InputSink& sink);

}  // namespace vistrel::host
