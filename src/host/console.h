#pragma once
// The program's console as the emulated PC sees it: text written by DOS and the BIOS, and a
// clear of the screen.
#include <string>
#include <string_view>

namespace vistrel::host {

class Console {
 public:
  virtual ~Console() = default;
  virtual void write(std::string_view text) = 0;
  // Clears the screen, only when the console is a terminal.
  virtual void clear() = 0;
  virtual bool is_terminal() const = 0;
  // What a console kept in memory holds (tests and the desktop's commands read it back); empty
  // for one that writes out.
  virtual const std::string& captured() const = 0;
};

}  // namespace vistrel::host
