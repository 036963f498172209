#include "platform/faults.h"

#include "platform/machine.h"

namespace vistrel::platform {

void Faults::arm(FaultKind kind, uint32_t nth) {
  fail_at_[int(kind)] = nth == 0 ? 0 : calls_[int(kind)] + nth;
}

bool Faults::fail(FaultKind kind) {
  const uint32_t count = ++calls_[int(kind)];
  if (fail_at_[int(kind)] != count) return false;
  fail_at_[int(kind)] = 0;
  return true;
}

Faults* InstalledFaults() {
  if (!installed() || pc().machine() == nullptr) return nullptr;
  return &pc().machine()->faults();
}

}  // namespace vistrel::platform
