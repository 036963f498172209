#pragma once
// The BIOS keyboard: a buffer of 16 key codes (scan code * 256 + ASCII) read through INT 16h
// 00h (take, waiting when empty) and 01h (look without taking; zero flag set when empty).
// A key typed while the buffer is full is dropped, as the BIOS does.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vistrel::platform {

class Machine;

class Keyboard {
 public:
  static constexpr size_t kCapacity = 16;

  explicit Keyboard(Machine& machine);
  bool push(uint16_t code);  // false when the buffer was full and the key is lost
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  uint16_t peek() const { return keys_[head_]; }  // only when not empty
  uint16_t take();                                // only when not empty
  // Whether the program took a key that quits a show (Esc, q or Q): a run that ends with status
  // 0 without one ended by itself.
  bool quit_taken() const { return quit_taken_; }

 private:
  Machine& machine_;
  std::array<uint16_t, kCapacity> keys_{};
  size_t head_ = 0;
  size_t count_ = 0;
  bool quit_taken_ = false;
};

}  // namespace vistrel::platform
