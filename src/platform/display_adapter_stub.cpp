// Placeholder until the adapter lands: a PC without a display adapter.
#include "platform/display_adapter.h"

namespace vistrel::platform {
namespace {
class NoAdapter : public DisplayAdapter {
 public:
  void pump(host::InputSink&) override {}
};
}  // namespace

std::unique_ptr<DisplayAdapter> AttachDisplayAdapter(Pc&, const host::Options&, host::Clock&) {
  return std::make_unique<NoAdapter>();
}
}  // namespace vistrel::platform
