#pragma once
// What the emulated PC stands on: the host's parts, as the PC sees them. Each flavour's entry
// (desktop/, web/) assembles its own and builds the PC on them.
#include <cstdint>

#include "host/clock.h"
#include "host/console.h"
#include "host/host_input.h"
#include "host/picture_output.h"

namespace vistrel::host {

class Host {
 public:
  virtual ~Host() = default;
  virtual Clock& clock() = 0;
  virtual Console& console() = 0;
  virtual HostInput& input() = 0;
  virtual PictureOutput& pictures() = 0;
  // The run ended where the entry does not see its end (a break's quick exit, an internal error
  // unwinding): what the host owes the user is done now, for a show cut short at `end_ns`, and
  // the terminal is put back.
  virtual void run_cut_short(uint64_t end_ns) = 0;
};

}  // namespace vistrel::host
