#pragma once
// The host options of the desktop's commands, which describe or picture files instead of
// running a show: --info, --json and --thumbnail=SIZE (see the README's table).
#include <cstdint>
#include <string>

namespace vistrel::host {

struct DesktopOptions {
  bool info = false;            // describe each FILE instead of playing it
  bool json = false;            // with info: one JSON document
  uint32_t thumbnail_size = 0;  // FILE OUT.png fitted to this size; 0: off
};

// Takes these options out of the leading `--` options of argv, wherever they stand among them,
// and leaves the others for ParseOptions. False on a bad value or combination, with a message
// in `error`.
bool TakeDesktopOptions(int& argc, char** argv, DesktopOptions& out, std::string& error);

}  // namespace vistrel::host
