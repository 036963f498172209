#include "fuzz_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/fatal_error.h"
#include "control/play_list.h"
#include "control/play_params.h"
#include "control/program_exit.h"
#include "control/program_state.h"
#include "display/bank.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "host/stdout_console.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "platform/display_adapter_vga.h"
#include "platform/dos.h"
#include "support/program_reset.h"
#include "support/test_machine.h"

namespace vistrel::fuzz {

namespace {

constexpr uint16_t kEsc = 0x011B;

test::TestMachine* g_machine = nullptr;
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
  ResetFlcPalette();
  ResetPreload();
  ResetFrameClock();
}

}  // namespace

test::TempDir& Scratch() {
  // Made on the heap and never destroyed, so that no other static's destructor can find it
  // gone; only its files are removed.
  static test::TempDir* dir = [] {
    std::error_code error;
    const bool in_memory = std::getenv("TMPDIR") == nullptr &&
                           std::filesystem::is_directory("/dev/shm", error) &&
                           access("/dev/shm", W_OK | X_OK) == 0;
    auto* made = in_memory ? new test::TempDir("/dev/shm") : new test::TempDir;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Scratch().path(), ignored);
    });
    return made;
  }();
  return *dir;
}

void StartProgram() {
  if (g_machine != nullptr) return;
  // The scratch folder is named by its full path: the fuzzer's own folders may be relative to
  // the current directory, which must stay as it is.
  host::Options options;
  // 1 MiB of EMS holds any picture of up to a million pixels: larger ones take the same paths,
  // only longer (the emulated EMS clears every page it hands out).
  options.ems_kib = 1024;
  options.xms_kib = 1024;
  options.retrace = false;
  g_machine = new test::TestMachine(options);
  g_machine->machine().pc().add_access_hook(TypeEscAtDeadline);
  test::ResetProgram();
  if (Init_Memory() != 0) std::abort();
  no_mouse = Init_Mouse();
  InitDisplay();
}

platform::Machine& TheMachine() {
  StartProgram();
  return g_machine->machine();
}

void ChooseScreen(uint8_t choice) {
  static constexpr uint32_t kGranularityKib[] = {64, 16, 4, 1};
  static constexpr uint16_t kSize[][2] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}};
  static int16_t chosen_mode = -1;
  static uint32_t chosen_kib = 0;
  auto* adapter = dynamic_cast<platform::VgaAdapter*>(&TheMachine().display());
  if (adapter == nullptr) std::abort();
  const uint32_t kib = kGranularityKib[choice & 3];
  const uint16_t* size = kSize[(choice >> 2) & 3];
  const uint16_t mode =
      size[0] == 320 ? 0x13 : Select_Resolution(int16_t(size[0]), int16_t(size[1]), 0x13);
  if (current_mode == int16_t(mode) && current_mode == chosen_mode && kib == chosen_kib) return;
  adapter->bios().set_granularity_kib(kib);
  SetVideoMode(mode);
  chosen_mode = current_mode;
  chosen_kib = kib;
}

std::string WriteScratch(const char* name, const uint8_t* data, size_t size) {
  StartProgram();
  std::string path = Scratch().path(name);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

int PlayOn(const char* name, const uint8_t* data, size_t size, const char* command,
           uint32_t budget_ms) {
  WriteScratch(name, data, size);
  platform::Machine& m = g_machine->machine();
  ResetItemState();
  g_deadline_ns = m.clock().now_ns() + uint64_t(budget_ms) * 1'000'000;
  std::string text = Scratch().path(command) + ' ';
  text.resize(std::max<size_t>(text.size() + 1, 128), '\0');
  int status = 0;
  try {
    Play_Command(text.data(), 0);
    RestoreDisplay();
  } catch (const ProgramExit& exit) {
    status = exit.code;
  }
  g_deadline_ns = 0;
  EndInput(status);
  return status;
}

int ReadPictureOn(const char* name, const uint8_t* data, size_t size, ImageReader reader) {
  std::string path = WriteScratch(name, data, size);
  ResetItemState();
  ImageItem item;
  item.reader = reader;
  item.name = path.data();
  item.handle = platform::DosOpen(item.name, 0);
  if (item.handle == -1) std::abort();  // the file was just written
  int status = 0;
  try {
    reader(&item);
    // Reading needs no graphics mode; staying in text mode until a picture was read spares
    // the many inputs that a reader refuses two mode sets (the refusal restores text mode).
    if (current_mode != 0x13) SetVideoMode(0x13);
    EMS_image_to_screen(item.ems, item.width, item.height);
  } catch (const ProgramExit& exit) {
    status = exit.code;
  }
  // The picture item gives the image back once it is drawn; a reader that ended the program
  // has given back what it had, which EndInput checks.
  if (status == 0) Free_EMS(item.ems);
  EndInput(status);
  return status;
}

void DropConsole() {
  // The console keeps what the program wrote; over millions of inputs its messages alone would
  // outgrow the fuzzer's memory limit.
  auto* console = dynamic_cast<host::StdoutConsole*>(&g_machine->machine().console());
  if (console == nullptr) std::abort();  // the test machine's console is always this one
  *console = host::StdoutConsole(true);
}

void EndInput(int status) {
  platform::Machine& m = g_machine->machine();
  // What DOS does when the program ends: its files are closed. Keys left over are dropped.
  for (int handle = platform::DosState::kFirstHandle; handle < platform::DosState::kMaxHandles;
       ++handle) {
    if (m.dos().fd_of(handle) >= 0) platform::DosClose(handle);
  }
  while (!m.keyboard().empty()) m.keyboard().take();
  DropConsole();
  if (m.ems() != nullptr && m.ems()->free_pages() != m.ems()->total_pages()) {
    std::fprintf(stderr, "fuzz: %u EMS pages not given back after status %d\n",
                 unsigned(m.ems()->total_pages() - m.ems()->free_pages()), status);
    std::abort();
  }
}

}  // namespace vistrel::fuzz
