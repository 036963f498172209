#include "host/export/export_interrupt.h"

#include <atomic>

namespace vistrel::host {

namespace {

std::atomic<InterruptSource> g_source{nullptr};
thread_local bool t_ignored = false;

}  // namespace

void SetInterruptSource(InterruptSource take) {
  g_source.store(take);
}

void IgnoreInterruptsOnThisThread() {
  t_ignored = true;
}

void StopIfInterrupted() {
  if (t_ignored) return;
  const InterruptSource take = g_source.load();
  if (take && take() != 0) throw ExportInterrupted();
}

}  // namespace vistrel::host
