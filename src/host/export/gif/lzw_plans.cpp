#include "host/export/gif/lzw_plans.h"

#include <algorithm>

namespace vistrel::host {

namespace {

// Plans kept: a movie's whole frames and, beside them, the same rectangles with their unchanged
// pixels transparent.
constexpr size_t kPlansKept = 4;

// Under a bit per index, a search could win only a few per cent of little.
bool Small(size_t bytes, size_t count) {
  return bytes * 8 < count;
}

// A plan serves while each frame codes at most a tenth longer than the last one did with it: a
// fade changes the picture step by step, a new picture changes it at once.
bool Serves(size_t bytes, size_t last_bytes) {
  return bytes <= last_bytes + last_bytes / 10 + 64;
}

}  // namespace

std::vector<uint8_t> LzwPlans::encode(const uint8_t* indices, size_t count, int min_code_size,
                                      const uint8_t* other) {
  if (count < kLzwSearchFrom) return LzwEncode(indices, count, min_code_size, nullptr, other);
  auto same = std::find_if(plans_.begin(), plans_.end(), [&](const Plan& plan) {
    return plan.count == count && plan.code_size == min_code_size;
  });
  if (same == plans_.end()) {
    if (plans_.size() == kPlansKept) plans_.erase(plans_.begin());
    plans_.push_back(Plan{count, min_code_size, {}, 0, false});
    same = plans_.end() - 1;
  }
  std::vector<uint8_t> codes = LzwEncodeWith(indices, count, min_code_size, same->clears, other);
  if (Small(codes.size(), count) || (same->searched && Serves(codes.size(), same->bytes))) {
    same->bytes = codes.size();
    return codes;
  }
  codes = LzwEncode(indices, count, min_code_size, &same->clears, other);
  same->bytes = codes.size();
  same->searched = true;
  return codes;
}

}  // namespace vistrel::host
