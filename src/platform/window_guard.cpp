#include "platform/window_guard.h"

#if defined(__SANITIZE_ADDRESS__)
#define VISTREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VISTREL_ASAN 1
#endif
#endif

#if defined(VISTREL_ASAN)
#include <sanitizer/asan_interface.h>
#define VISTREL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VISTREL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VISTREL_POISON(p, n) ((void)(p), (void)(n))
#define VISTREL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vistrel::platform {

void WindowGuard::show(const uint8_t* block, size_t size, size_t at, size_t window) {
  if (block_ != block || size_ != size || window_ != window) {
    lift();
    VISTREL_POISON(block, size);
  } else {
    // Only the window moved: its old place is closed, then its new one opened (the two overlap
    // when the window moves by less than its size).
    VISTREL_POISON(block + at_, window_);
  }
  VISTREL_UNPOISON(block + at, window);
  block_ = block;
  size_ = size;
  at_ = at;
  window_ = window;
}

void WindowGuard::lift() {
  if (block_ != nullptr) VISTREL_UNPOISON(block_, size_);
  block_ = nullptr;
}

}  // namespace vistrel::platform
