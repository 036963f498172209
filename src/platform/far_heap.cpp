/*
 * Hands out paragraph-rounded blocks of one buffer, recording only those in use: free space is the
 * gaps between entries of the offset-ordered map, so erasing an entry joins its space to free
 * neighbours.
 */
#include "platform/far_heap.h"

#include <stdexcept>

namespace vistrel::platform {

namespace {
// 17 gives 32; in 32 bits, sizes from 0xFFFFFFF1 up would wrap to 0.
uint64_t RoundToParagraph(uint32_t bytes) {
  return (uint64_t(bytes) + 15) & ~uint64_t(15);
}
}  // namespace

FarHeap::FarHeap(Pc& pc, uint32_t bytes) : bytes_(bytes), size_(bytes) {
  if (bytes > 0) pc.map_region(kFarHeapLinear, bytes, bytes_.data(), "conventional memory");
}

uint8_t* FarHeap::allocate(uint32_t bytes) {
  if (bytes == 0) return nullptr;
  uint64_t need = RoundToParagraph(bytes);
  uint32_t start = 0;
  for (auto [offset, size] : used_) {
    // With blocks at 0 (32 bytes) and 64 (16 bytes), a need of 32 stops at offset 32, one of 48
    // moves on to 80.
    if (offset - start >= need) break;
    start = offset + size;
  }
  if (start > size_ || size_ - start < need) return nullptr;
  used_[start] = uint32_t(need);
  return bytes_.data() + start;
}

void FarHeap::release(uint8_t* block) {
  if (block == nullptr) return;
  uintptr_t base = reinterpret_cast<uintptr_t>(bytes_.data());
  uintptr_t at = reinterpret_cast<uintptr_t>(block);
  // The range test comes first so that the narrowing cast loses nothing; a pointer inside a block
  // throws too.
  auto it = at >= base && at - base < size_ ? used_.find(uint32_t(at - base)) : used_.end();
  if (it == used_.end()) throw std::logic_error("farfree of a block that was not allocated");
  used_.erase(it);
}

uint32_t FarHeap::largest_free() const {
  uint32_t best = 0, start = 0;
  for (auto [offset, size] : used_) {
    if (offset - start > best) best = offset - start;
    start = offset + size;
  }
  // The tail after the last block, or the whole heap when none is in use.
  if (size_ - start > best) best = size_ - start;
  return best;
}

}  // namespace vistrel::platform
