#include "host/assembled_host.h"

namespace vistrel::host {

void AssembledHost::connect() {
  pictures_ = std::make_unique<PictureFanOut>(screen_.get(), frames_.get(), export_.get());
}

int AssembledHost::finish(int status, uint64_t end_ns, bool complete) {
  if (!export_ || export_->finish(end_ns, status == 0 && complete)) return status;
  return export_->interrupted() ? kBreakStatus : kExportFailedStatus;
}

void AssembledHost::run_cut_short(uint64_t end_ns) {
  // Only the first finish writes: after the entry's own, this does nothing more.
  if (export_) export_->finish(end_ns, false);
  restore();
}

}  // namespace vistrel::host
