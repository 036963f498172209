/*
 * Calls are counted per kind and checked against an absolute target, so arming never resets the
 * counts.
 */
#include "platform/faults.h"

#include "platform/machine.h"

namespace vistrel::platform {

void Faults::arm(FaultKind kind, uint32_t nth) {
  // With 4 calls counted, nth 3 stores 7: calls 5 and 6 pass, the seventh fails.
  fail_at_[int(kind)] = nth == 0 ? 0 : calls_[int(kind)] + nth;
  sticky_[int(kind)] = false;
  failures_[int(kind)] = 0;
}

void Faults::arm_from(FaultKind kind, uint32_t nth) {
  arm(kind, nth);
  sticky_[int(kind)] = nth != 0;
}

bool Faults::fail(FaultKind kind) {
  const int k = int(kind);
  const uint32_t count = ++calls_[k];
  if (fail_at_[k] == 0 || count < fail_at_[k]) return false;
  if (!sticky_[k]) {
    if (count != fail_at_[k]) return false;
    // Disarmed once it has fired.
    fail_at_[k] = 0;
  }
  ++failures_[k];
  return true;
}

Faults* InstalledFaults() {
  if (!installed() || pc().machine() == nullptr) return nullptr;
  return &pc().machine()->faults();
}

}  // namespace vistrel::platform
