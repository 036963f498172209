/*
 * Sends text either to a string kept in memory or to stdout, flushed after each write.
 */
#include "host/console.h"

#include <unistd.h>

#include <cstdio>

namespace vistrel::host {

Console::Console(bool capture) : capture_(capture), terminal_(!capture && isatty(1) == 1) {}

void Console::write(std::string_view text) {
  if (capture_) {
    captured_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void Console::clear() {
  if (!terminal_) return;
  // Cursor home first, then erase the whole display.
  write("\x1b[H\x1b[2J");
}

}  // namespace vistrel::host
