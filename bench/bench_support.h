#pragma once
// Header only, for the benchmarks: a headless emulated PC on the emulated clock with the console
// kept in memory, the program's state as at its start, and a scratch folder that goes when the
// program ends.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "control/play_params.h"
#include "display/bank.h"
#include "display/palette.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "host/desktop/desktop_host.h"
#include "host/options.h"
#include "input/control_keys.h"
#include "memory/memory.h"
#include "memory/preload.h"
#include "movie/frame_clock.h"
#include "movie/planar.h"
#include "platform/machine.h"

namespace vistrel::bench {

inline std::unique_ptr<platform::Machine> QuietMachine(host::Options options = {}) {
  options.headless = true;
  options.virtual_clock = true;
  host::DesktopSetup setup;
  setup.use_terminal = false;
  setup.capture_console = true;
  std::unique_ptr<platform::Machine> machine =
      std::make_unique<host::DesktopMachine>(options, setup);
  machine->install();
  return machine;
}

// The program as it starts on the machine just made: every part reset, memory set up, no mouse,
// and (with `display`) the display's modes found.
inline void FreshProgram(bool display = true) {
  ResetPalette();
  ResetBank();
  ResetVideoMode();
  ResetSVGA();
  ResetControlKeys();
  ResetMemory();
  ResetPreload();
  ResetFrameClock();
  ResetPlayParams();
  ResetPlanar();
  no_mouse = 1;
  Init_Memory();
  if (display) InitDisplay();
}

inline const std::string& ScratchFolder() {
  struct Scratch {
    std::string dir;
    Scratch() {
      std::string t = (std::filesystem::temp_directory_path() / "vistrel-bench-XXXXXX").string();
      dir = mkdtemp(t.data()) ? t : throw std::runtime_error("no scratch folder");
    }
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static Scratch scratch;
  return scratch.dir;
}

}  // namespace vistrel::bench
