/*
 * Lets encoding code ask whether a signal has come. Two process-wide functions, null until the
 * host sets them, give the answer; a flag kept per thread turns the throwing check off.
 */
#include "host/export/export_interrupt.h"

#include <atomic>

namespace vistrel::host {

namespace {

std::atomic<InterruptSource> g_source{nullptr};
std::atomic<InterruptSource> g_any{nullptr};
thread_local bool t_ignored = false;

}  // namespace

void SetInterruptSource(InterruptSource take, InterruptSource any) {
  g_source.store(take);
  g_any.store(any);
}

bool AnyInterrupt() {
  const InterruptSource any = g_any.load();
  return any && any() != 0;
}

void IgnoreInterruptsOnThisThread() {
  t_ignored = true;
}

void StopIfInterrupted() {
  // Tested before take() is called, since that call would use up the signal the run still has to
  // see.
  if (t_ignored) return;
  const InterruptSource take = g_source.load();
  if (take && take() != 0) throw ExportInterrupted();
}

}  // namespace vistrel::host
