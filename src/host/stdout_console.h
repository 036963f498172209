#pragma once
// Standard output as the program's console: bytes go out as written and at once, so nothing is
// lost when the program ends without unwinding. A captured console keeps the text instead
// (tests read it back).
#include <string>
#include <string_view>

#include "host/console.h"

namespace vistrel::host {

class StdoutConsole : public Console {
 public:
  explicit StdoutConsole(bool capture = false);
  void write(std::string_view text) override;
  // Clears the screen, only when standard output is a terminal (never when captured).
  void clear() override;
  bool is_terminal() const override { return terminal_; }
  const std::string& captured() const override { return captured_; }

 private:
  bool capture_;
  bool terminal_;
  std::string captured_;
};

}  // namespace vistrel::host
