#include "fuzz_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/fatal_error.h"
#include "control/play_list.h"
#include "control/play_params.h"
#include "control/program_exit.h"
#include "control/program_state.h"
#include "display/video_mode.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "platform/dos.h"
#include "support/program_reset.h"
#include "support/test_machine.h"

namespace vistrel::fuzz {

namespace {

constexpr uint16_t kEsc = 0x011B;

test::TestMachine* g_machine = nullptr;
test::TempDir* g_scratch = nullptr;
uint64_t g_deadline_ns = 0;

void TypeEscAtDeadline() {
  platform::Machine& m = g_machine->machine();
  if (g_deadline_ns != 0 && m.clock().now_ns() >= g_deadline_ns) {
    g_deadline_ns = 0;
    m.key(kEsc);
  }
}

// What one run of the play list may leave behind for the next: the item's parameters, the
// flags of quitting and stepping back, a pending command, the FLI colours, the script's name.
void ResetItemState() {
  ResetPlayParams();
  ResetProgramState();
  ResetControlKeys();
  ResetFatalError();
  ResetFliPalette();
  ResetFrameClock();
}

}  // namespace

void StartProgram() {
  if (g_machine != nullptr) return;
  // The scratch folder is named by its full path: the fuzzer's own folders may be relative to
  // the current directory, which must stay as it is.
  g_scratch = new test::TempDir;
  host::Options options;
  options.ems_kib = 4096;
  options.xms_kib = 4096;
  options.retrace = false;
  g_machine = new test::TestMachine(options);
  g_machine->machine().pc().add_access_hook(TypeEscAtDeadline);
  test::ResetProgram();
  if (Init_Memory() != 0) std::abort();
  no_mouse = Init_Mouse();
  InitDisplay();
}

int PlayOn(const char* name, const uint8_t* data, size_t size, const char* command,
           uint32_t budget_ms) {
  StartProgram();
  if (FILE* f = std::fopen(g_scratch->path(name).c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  platform::Machine& m = g_machine->machine();
  ResetItemState();
  g_deadline_ns = m.clock().now_ns() + uint64_t(budget_ms) * 1'000'000;
  std::string text = g_scratch->path(command) + ' ';
  text.resize(std::max<size_t>(text.size() + 1, 128), '\0');
  int status = 0;
  try {
    Play_Command(text.data(), 0);
    RestoreDisplay();
  } catch (const ProgramExit& exit) {
    status = exit.code;
  }
  g_deadline_ns = 0;
  // What DOS does when the program ends: its files are closed. Keys left over are dropped.
  for (int handle = platform::DosState::kFirstHandle; handle < platform::DosState::kMaxHandles;
       ++handle) {
    if (m.dos().fd_of(handle) >= 0) platform::DosClose(handle);
  }
  while (!m.keyboard().empty()) m.keyboard().take();
  if (m.ems() != nullptr && m.ems()->free_pages() != m.ems()->total_pages()) {
    std::fprintf(stderr, "fuzz: %u EMS pages not given back after status %d\n",
                 unsigned(m.ems()->total_pages() - m.ems()->free_pages()), status);
    std::abort();
  }
  return status;
}

}  // namespace vistrel::fuzz
