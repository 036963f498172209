#pragma once
// Thrown when a window is asked for and none can be opened; main reports it and exits with 69.
#include <stdexcept>
#include <string>

namespace vistrel::host {

class DisplayUnavailable : public std::runtime_error {
 public:
  explicit DisplayUnavailable(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vistrel::host
