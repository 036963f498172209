#pragma once
// Every error is fatal: Fatal_Error releases memory, restores the display, prints the message
// for the code and ends the program with the code as its status (by throwing ProgramExit).
#include <cstdint>

#include "control/program_exit.h"

namespace vistrel {

enum ErrorCode : int {
  ERR_HELP = 0,
  ERR_DOS_MEMORY = 1,
  ERR_TOO_LARGE = 2,
  ERR_EMS_FAILED = 3,
  ERR_FILE_TYPE = 4,
  ERR_NOT_FOUND = 5,
  ERR_UNKNOWN_PARAM = 7,
  ERR_BAD_VALUE = 8,
  ERR_BAD_LOOP = 9,
  ERR_LINK_NOT_TXT = 10,
  ERR_TGA_EOF = 11,
  ERR_TGA_UNSUPPORTED = 12,
  ERR_GIF_EOF = 13,
  ERR_GIF_CORRUPT = 14,
  ERR_PCX_EOF = 15,
  ERR_PCX_CORRUPT = 16,
  ERR_PCX_UNSUPPORTED = 17,
  ERR_VSL_EOF = 18,
  ERR_FLI_EOF = 20,
  ERR_FLI_UNSUPPORTED = 21,
  ERR_FLI_CORRUPT = 22,
  ERR_FLC_EOF = 23,
  ERR_FLC_UNSUPPORTED = 24,
  ERR_FLC_CORRUPT = 25,
};

[[noreturn]] void Fatal_Error(int code, const char* text = nullptr);

// Script context for the message prefix: the running script's path and the lines read from it
// (0 outside scripts). The name holds a whole host path.
constexpr int SCRIPT_NAME_SIZE = 1024;
extern char script_name[SCRIPT_NAME_SIZE];
extern int16_t script_line;

void ResetFatalError();  // tests

}  // namespace vistrel
