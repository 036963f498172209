#include "platform/zeroed_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace vistrel::platform {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}  // namespace

ZeroedBlock::ZeroedBlock(size_t size) : size_(size) {
  if (size >= kHugePage) {
    // Whole huge pages, aligned to one, so that every part of the block can be a huge page.
    const size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      madvise(p, mapped, MADV_HUGEPAGE);
      data_ = std::unique_ptr<uint8_t, ZeroedBlockRelease>(static_cast<uint8_t*>(p),
                                                           ZeroedBlockRelease{mapped});
      return;
    }
  }
  data_ = std::unique_ptr<uint8_t, ZeroedBlockRelease>(
      static_cast<uint8_t*>(std::calloc(size ? size : 1, 1)), ZeroedBlockRelease{});
  if (!data_) throw std::bad_alloc();
}

void ZeroedBlockRelease::operator()(uint8_t* p) const {
  if (mapped != 0)
    munmap(p, mapped);
  else
    std::free(p);
}

}  // namespace vistrel::platform
