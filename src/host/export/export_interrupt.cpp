#include "host/export/export_interrupt.h"

#include <atomic>

namespace vistrel::host {

namespace {

std::atomic<InterruptSource> g_source{nullptr};

}  // namespace

void SetInterruptSource(InterruptSource take) {
  g_source.store(take);
}

void StopIfInterrupted() {
  const InterruptSource take = g_source.load();
  if (take && take() != 0) throw ExportInterrupted();
}

}  // namespace vistrel::host
