// Fatal errors: give memory and the screen back, say what went wrong, end with the code.
#include "control/fatal_error.h"

#include <string>

#include "control/fatal_message.h"
#include "control/file_types.h"
#include "control/help_pages.h"
#include "display/video_mode.h"
#include "memory/memory.h"
#include "platform/runtime.h"

namespace vistrel {

char script_name[SCRIPT_NAME_SIZE] = "";
int16_t script_line = 0;

namespace {

constexpr const char* kEndOfFile = "Unexpected End of File: %s\n";
constexpr const char* kCorrupt = "Bad or Corrupted File: %s\n";

// One message per code; a code beyond the table or with a null entry prints nothing. Codes 2, 4
// and 7 get their particular treatment in Message_For.
constexpr const char* kMessages[] = {
    nullptr,                                                                 // 0: help pages
    "Requires at least 200K of DOS memory for operation.\n",                 // 1
    ".FLC file too large for available %s memory.\n",                        // 2
    "EMS manager failed to operate properly.  Reboot.\n",                    // 3
    "Unsupported file type: %s\nPlease enter a ",                            // 4
    "File not found: %s\n",                                                  // 5
    "File parameters not allowed after script (.TXT) file name\n",           // 6
    "Unknown file parameter: %s\n",                                          // 7
    "Invalid parameter value.  A number is out of range or missing.\n",      // 8
    "Invalid loop/repeat value.  Use a positive number less than 32768.\n",  // 9
    "Link command must specify a .TXT file.\n",                              // 10
    kEndOfFile,                                                              // 11
    "Unsupported Targa image - must be 8 bit uncompressed.\n",               // 12
    kEndOfFile,                                                              // 13
    kCorrupt,                                                                // 14
    kEndOfFile,                                                              // 15
    kCorrupt,                                                                // 16
    "Unsupported PCX image - must be Version 5 VGA.  %s\n",                  // 17
    kEndOfFile,                                                              // 18
    nullptr,                                                                 // 19
    kEndOfFile,                                                              // 20
    "Not a supported FLI format\n",                                          // 21
    kCorrupt,                                                                // 22
    kEndOfFile,                                                              // 23
    "Not a supported FLC format\n",                                          // 24
    kCorrupt,                                                                // 25
};
constexpr int kMessageCount = int(sizeof kMessages / sizeof kMessages[0]);

// printf-style substitution of the one "%s" a message may hold, without any length limit:
// names on the host can be far longer than a DOS path.
std::string Substitute(const char* format, const char* text) {
  std::string out = format;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, text != nullptr ? text : "");
  return out;
}

std::string Message_For(int code, const char* text) {
  if (code < 0 || code >= kMessageCount || kMessages[code] == nullptr) return {};
  if (code == ERR_TOO_LARGE) text = dos_memory_flag ? "DOS" : "EMS";
  std::string message = Substitute(kMessages[code], text);
  if (code == ERR_FILE_TYPE) {
    // The list follows the table up to its empty end, so it stays right if the table changes.
    int count = 0;
    while (file_types[count].extension[0] != '\0') ++count;
    for (int i = 0; i < count; ++i) {
      if (i + 1 < count) {
        message += std::string(file_types[i].extension) + ", ";
      } else {
        message += std::string("or ") + file_types[i].extension + " file.\n";
      }
    }
  } else if (code == ERR_UNKNOWN_PARAM) {
    message += "Enter VISTREL for help screen.\n";
  }
  return message;
}

}  // namespace

void Fatal_Error(int code, const char* text) {
  Free_EMS(EMS_handle);
  RestoreDisplay();
  if (code == ERR_HELP) {
    if (script_line != 0) platform::ConsoleWrite(Fatal_Message(ERR_HELP, nullptr));
    Show_Help_Pages();
  } else {
    const std::string message = Fatal_Message(code, text);
    if (!message.empty()) platform::ConsoleWrite(message);
  }
  if (XMS_Driver_Present) Free_XMS(XMS_Handle);
  throw ProgramExit{code};
}

std::string Fatal_Message(int code, const char* text) {
  std::string message;
  if (script_line != 0) {
    message = std::string(script_name) + " at line " + std::to_string(script_line) + " - ";
  }
  return message + Message_For(code, text);
}

void ResetFatalError() {
  script_name[0] = '\0';
  script_line = 0;
}

}  // namespace vistrel
