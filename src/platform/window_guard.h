#pragma once
// A block of memory that the program reaches only through a window onto it (video memory behind
// the bank window). Under AddressSanitizer every byte of the block outside the window is
// poisoned, so that a routine that runs past its window is caught as it would be at the end of a
// buffer of the window's own size; elsewhere the guard does nothing.
#include <cstddef>
#include <cstdint>

namespace vistrel::platform {

class WindowGuard {
 public:
  // The program sees [at, at + window) of the block of `size` bytes at `block`.
  void show(const uint8_t* block, size_t size, size_t at, size_t window);
  // The whole block may be reached again: the device reads it itself, or lets it go.
  void lift();

 private:
  const uint8_t* block_ = nullptr;  // null while nothing is poisoned
  size_t size_ = 0;
  size_t at_ = 0;
  size_t window_ = 0;
};

}  // namespace vistrel::platform
