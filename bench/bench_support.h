#pragma once
// Header only, for the benchmarks: a headless emulated PC on the emulated clock with the console
// kept in memory, and a scratch folder that goes when the program ends.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/options.h"
#include "platform/machine.h"

namespace vistrel::bench {

inline std::unique_ptr<platform::Machine> QuietMachine(host::Options options = {}) {
  options.headless = true;
  options.virtual_clock = true;
  platform::HostSetup setup;
  setup.use_terminal = false;
  setup.capture_console = true;
  auto machine = std::make_unique<platform::Machine>(options, setup);
  machine->install();
  return machine;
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
