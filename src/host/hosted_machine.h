#pragma once
// An emulated PC together with the host it stands on: the host is made first and goes last, so
// that the PC never outlives the parts it was handed.
#include <memory>
#include <utility>

#include "host/assembled_host.h"
#include "host/options.h"
#include "platform/machine.h"

namespace vistrel::host {

namespace hosted {
struct Holder {
  std::unique_ptr<AssembledHost> owned;
};
}  // namespace hosted

class HostedMachine : private hosted::Holder, public platform::Machine {
 public:
  HostedMachine(const Options& options, std::unique_ptr<AssembledHost> host)
      : hosted::Holder{std::move(host)}, platform::Machine(options, *owned) {}
  AssembledHost& host() { return *owned; }
};

}  // namespace vistrel::host
