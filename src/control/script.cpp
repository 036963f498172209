// Script files: one item per line, written like a command line, with comments, LOOP and LINK.
// A back command during an item steps the read position back by whole lines.
#include "control/script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "control/fatal_error.h"
#include "control/play_list.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "input/control_keys.h"
#include "platform/dos.h"

namespace vistrel {

namespace {

// Host paths are far longer than DOS's, so a line holds up to 1023 characters; a longer line
// is read in pieces, each handled as a line of its own.
constexpr int SCRIPT_LINE_SIZE = 1024;

bool Is_Blank(char c) {
  return c == ' ' || c == '\t';
}
bool Is_Line_End(char c) {
  return c == '\n' || c == '\r';
}

char* Skip_Blanks(char* p) {
  while (Is_Blank(*p)) p++;
  return p;
}

// Upper-cases the line up to a comment or the line end and ends it there.
void Clean_Line(char* line) {
  char* p = line;
  while (*p != '\0' && *p != '#' && !Is_Line_End(*p)) {
    *p = char(std::toupper(static_cast<unsigned char>(*p)));
    p++;
  }
  *p = '\0';
}

void Start_File(const char* path, int16_t& loops_left) {
  loops_left = -2;
  std::strncpy(script_name, path, SCRIPT_NAME_SIZE - 1);
  script_name[SCRIPT_NAME_SIZE - 1] = '\0';
  script_line = 0;
}

// The count after LOOP: blanks, an optional sign, the digits up to the first other character.
int32_t Loop_Count(const char* p) {
  while (Is_Blank(*p)) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int32_t value = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    if (value <= 32768) value = value * 10 + (*p - '0');  // beyond the range is beyond it
  }
  return negative ? -value : value;
}

// The byte at `position` as the text file reads it.
char Byte_At(platform::TextFile* file, int32_t position) {
  char one[2] = {};
  if (platform::TextSeek(file, position) != 0) return '\0';
  if (platform::TextGets(one, 2, file) == nullptr) return '\0';
  return one[0];
}

// LINK: the rest of the line names the next script; it must be a .TXT file.
platform::TextFile* Open_Link(char* rest, char* path) {
  char* name_end = rest + std::strlen(rest);
  while (name_end > rest && Is_Blank(name_end[-1])) *--name_end = '\0';
  char drive[platform::MAXDRIVE];
  char dir[platform::MAXDIR];
  char name[platform::MAXFILE];
  char ext[platform::MAXEXT];
  int parts = platform::fnsplit(rest, drive, dir, name, ext);
  if ((parts & platform::EXTENSION) && std::strcmp(ext, ".TXT") != 0) {
    Fatal_Error(ERR_LINK_NOT_TXT);
  }
  platform::fnmerge(path, drive, dir, name, ".TXT");
  platform::TextFile* file = platform::TextOpen(path);
  char there_drive[platform::MAXDRIVE];
  char there_dir[platform::MAXDIR];
  if (file == nullptr && In_Script_Folder(drive, dir, there_drive, there_dir)) {
    char there[platform::MAXPATH];
    platform::fnmerge(there, there_drive, there_dir, name, ".TXT");
    file = platform::TextOpen(there);
    if (file != nullptr) std::strcpy(path, there);
  }
  if (file == nullptr) Fatal_Error(ERR_NOT_FOUND, path);
  return file;
}

// The script being read; closed on every way out of the runner, an error that ends the program
// included.
struct OpenScript {
  platform::TextFile* file;
  ~OpenScript() {
    if (file != nullptr) platform::TextClose(file);
  }
};

}  // namespace

bool In_Script_Folder(const char* drive, const char* dir, char* script_drive, char* script_dir) {
  if (drive[0] != '\0' || dir[0] == '\\' || dir[0] == '/') return false;
  char name[platform::MAXFILE];
  char ext[platform::MAXEXT];
  platform::fnsplit(script_name, script_drive, script_dir, name, ext);
  if (script_drive[0] == '\0' && script_dir[0] == '\0') return false;
  std::string joined = std::string(script_dir) + dir;
  joined.resize(std::min<size_t>(joined.size(), platform::MAXDIR - 1));
  std::strcpy(script_dir, joined.c_str());
  return true;
}

int32_t Find_Previous_Script_Command(platform::TextFile* file) {
  const int32_t start = platform::TextTell(file);
  int32_t found = 0;
  if (start > 0) {
    int32_t q = start - 1;
    while (q > 0 && Is_Line_End(Byte_At(file, q))) q--;  // the line ends before the position
    if (q > 0) q--;
    while (q > 0 && !Is_Line_End(Byte_At(file, q))) q--;  // back to the line end before it
    if (q > 0) found = q + 1;
  }
  platform::TextSeek(file, start);
  return found;
}

int Run_Script(char* path) {
  OpenScript script{platform::TextOpen(path)};
  if (script.file == nullptr) Fatal_Error(ERR_NOT_FOUND, path);
  int16_t loops_left;
  Start_File(path, loops_left);

  char line[SCRIPT_LINE_SIZE];
  while (platform::TextGets(line, SCRIPT_LINE_SIZE, script.file) != nullptr) {
    if (Check_Quit_Key() == 1) return -1;
    script_line = int16_t(script_line + 1);
    Clean_Line(line);
    char* text = Skip_Blanks(line);
    if (*text == '\0') continue;

    if (std::strncmp(text, "LOOP", 4) == 0) {
      char after = text[4];
      if (after != '\0' && !Is_Blank(after)) Fatal_Error(ERR_BAD_VALUE);
      if (loops_left == 0) continue;
      if (loops_left == -2) {
        int32_t count = Loop_Count(text + 4);
        if (count < 0 || count >= 32768) Fatal_Error(ERR_BAD_LOOP);
        loops_left = count == 0 ? int16_t(-1) : int16_t(count);
      }
      if (program_watch != nullptr && program_watch->script_loop(text)) continue;
      if (loops_left > 0) loops_left--;
      if (loops_left == 0) continue;
      platform::TextSeek(script.file, 0);
      continue;
    }

    if (std::strncmp(text, "LINK", 4) == 0 && Is_Blank(text[4])) {
      platform::TextClose(script.file);
      script.file = nullptr;
      char next[platform::MAXPATH];
      script.file = Open_Link(Skip_Blanks(text + 4), next);
      if (program_watch != nullptr && program_watch->script_link(text, next)) return 0;
      Start_File(next, loops_left);
      continue;
    }

    rewindFlag = 0;
    rewindCount = 3;
    int result = Play_Command(text, 1);
    if (result != 0) return result;
    if (rewindFlag) {
      // Back to the start of the line just played, then to the line before it; and one more
      // when the back command came while the previous item was still on the screen.
      int steps = rewindCount == 3 ? 3 : 2;
      for (int i = 0; i < steps; i++) {
        platform::TextSeek(script.file, Find_Previous_Script_Command(script.file));
      }
    }
  }
  return 0;
}

}  // namespace vistrel
