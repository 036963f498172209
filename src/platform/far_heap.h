#pragma once
// Conventional memory: the far heap is one contiguous block of the configured size, mapped in
// the address space from 1000:0000, so that segment arithmetic over an allocation works as on
// DOS. Allocations start on a paragraph (offset 0 after normalising) and are handed out first
// fit from the lowest address.
#include <cstdint>
#include <map>

#include "platform/pc.h"
#include "platform/zeroed_block.h"

namespace vistrel::platform {

constexpr uint32_t kFarHeapLinear = 0x10000;

class FarHeap {
 public:
  FarHeap(Pc& pc, uint32_t bytes);
  uint8_t* allocate(uint32_t bytes);  // nullptr when no free block is large enough
  void release(uint8_t* block);       // a pointer not from allocate is a program fault
  uint32_t largest_free() const;
  uint32_t size() const { return size_; }

 private:
  ZeroedBlock bytes_;  // untouched until the program writes to it
  uint32_t size_;
  std::map<uint32_t, uint32_t> used_;  // offset -> size, in bytes rounded up to paragraphs
};

}  // namespace vistrel::platform
