#include "host/export/export_interrupt.h"

#include "host/terminal.h"

namespace vistrel::host {

void StopIfInterrupted() {
  if (Terminal::TakeInterrupt() != 0) throw ExportInterrupted();
}

}  // namespace vistrel::host
