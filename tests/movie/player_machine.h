#pragma once
// A whole emulated PC with the program's state as at start-up and its memory set up: what a
// movie player finds when the play list calls it.
#include <memory>

#include "control/fatal_error.h"
#include "control/play_params.h"
#include "control/program_state.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "support/program_reset.h"
#include "support/test_machine.h"

namespace vistrel::test {

class PlayerMachine {
 public:
  explicit PlayerMachine(host::Options options = {}) : machine_(std::move(options)) {
    ResetProgram();
    memory_result_ = Init_Memory();
  }
  ~PlayerMachine() { ResetMemory(); }

  int memory_result() const { return memory_result_; }  // Init_Memory's: 0 when set up
  TestMachine& machine() { return machine_; }

 private:
  TestMachine machine_;
  int memory_result_;
};

}  // namespace vistrel::test
