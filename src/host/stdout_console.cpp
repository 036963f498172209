/*
 * Sends text to standard output and flushes on every call, or appends it to a string when
 * capturing. Clearing goes through the same write, but only on a terminal.
 */
#include "host/stdout_console.h"

#include <unistd.h>

#include <cstdio>

#include "host/line_in_place.h"

namespace vistrel::host {

StdoutConsole::StdoutConsole(bool capture)
    : capture_(capture), terminal_(!capture && isatty(1) == 1) {}

void StdoutConsole::write(std::string_view text) {
  if (capture_) {
    captured_.append(text);
    return;
  }
  if (terminal_) TakeLineInPlaceOff();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void StdoutConsole::clear() {
  if (!terminal_) return;
  write("\x1b[H\x1b[2J");
}

}  // namespace vistrel::host
