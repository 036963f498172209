#pragma once
// A zero-filled block of driver memory (EMS handle, XMS block, video memory). The pages are
// the system's untouched ones, so a driver that hands out its whole 64 MiB costs only what is
// written. Large blocks ask for huge pages: a program that fills megabytes of them (a big
// picture) then meets a few hundred page faults instead of thousands.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vistrel::platform {

// Gives a block's memory back the way it was had.
struct ZeroedBlockRelease {
  size_t mapped = 0;  // bytes mapped for the block; 0 when it came from calloc
  void operator()(uint8_t* p) const;
};

class ZeroedBlock {
 public:
  ZeroedBlock() = default;
  explicit ZeroedBlock(size_t size);
  uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<uint8_t, ZeroedBlockRelease> data_;
  size_t size_ = 0;
};

}  // namespace vistrel::platform
