/*
 * Codes index frames as LZW and reuses the clear points found for an earlier frame of the same
 * count and code size, searching anew when the result is clearly longer.
 */
#include "host/export/lzw_plans.h"

#include <algorithm>

namespace vistrel::host {

namespace {

// Plans kept: a movie's whole frames and, beside them, the same rectangles with their unchanged
// pixels transparent.
constexpr size_t kPlansKept = 4;

// The slack is two per cent plus 64 bytes: a plan of 10000 bytes serves up to 10264.
bool Serves(size_t bytes, size_t planned_bytes) {
  return bytes <= planned_bytes + planned_bytes / 50 + 64;
}

}  // namespace

std::vector<uint8_t> LzwPlans::encode(const uint8_t* indices, size_t count, int min_code_size,
                                      const uint8_t* other) {
  if (count < kLzwSearchFrom) return LzwEncode(indices, count, min_code_size, nullptr, other);
  auto same = std::find_if(plans_.rbegin(), plans_.rend(), [&](const Plan& plan) {
    return plan.count == count && plan.code_size == min_code_size;
  });
  if (same != plans_.rend()) {
    std::vector<uint8_t> codes = LzwEncodeWith(indices, count, min_code_size, same->clears, other);
    if (Serves(codes.size(), same->bytes)) {
      // The next frame is measured against this one.
      same->bytes = codes.size();
      return codes;
    }
    // base() points one past its element, hence the step on before converting.
    plans_.erase(std::next(same).base());
  }
  Plan plan{count, min_code_size, {}, 0};
  std::vector<uint8_t> codes = LzwEncode(indices, count, min_code_size, &plan.clears, other);
  plan.bytes = codes.size();
  if (plans_.size() == kPlansKept) plans_.erase(plans_.begin());
  plans_.push_back(std::move(plan));
  return codes;
}

}  // namespace vistrel::host
