#pragma once
// Thrown when a window is asked for and the display cannot be opened; main turns it into
// "vistrel: <message>" and exit status 69.
#include <stdexcept>

namespace vistrel::host {

class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vistrel::host
