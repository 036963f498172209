#include "control/play_list.h"

#include <cstring>
#include <string>

#include "control/fatal_error.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "control/script.h"
#include "image/image_item.h"
#include "memory/memory.h"
#include "movie/flc_player.h"
#include "movie/fli_player.h"
#include "movie/vsl_player.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace vistrel {
namespace {

enum FileType { TYPE_VSL, TYPE_FLI, TYPE_TXT, TYPE_TGA, TYPE_GIF, TYPE_PCX, TYPE_FLC };

bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'a' && ca <= 'z') ca = char(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = char(cb - 'a' + 'A');
    if (ca != cb) return false;
  }
  return *a == *b;
}

int Dispatch(int type, char* path, char* params) {
  switch (type) {
    case TYPE_VSL:
      return PlayVSL(path, params);
    case TYPE_FLI:
      return PlayFLI(path, params);
    case TYPE_TXT:
      return Run_Script(path);
    case TYPE_TGA:
    case TYPE_GIF:
    case TYPE_PCX: {
      ImageItem item;
      item.reader = type == TYPE_TGA ? ReadTGA : type == TYPE_GIF ? ReadGIF : ReadPCX;
      item.params = params;
      item.name = path;
      return ShowImage(&item);
    }
    default:
      return PlayFLC(path, params);
  }
}

// Starts the directory search for a name's parts. Without an extension each type's extension is
// tried in table order, and the first with a file gives `type`. False when nothing is found;
// `path` then holds what to report: the path, or for a name without an extension the path with
// ".*".
bool Find_First(char* path, const char* drive, const char* dir, const char* file, const char* ext,
                platform::ffblk& block, int& type) {
  using namespace platform;
  if (ext != nullptr) {
    fnmerge(path, drive, dir, file, ext);
    return findfirst(path, &block, 0) == 0;
  }
  for (int i = 0; file_types[i][0]; ++i) {
    fnmerge(path, drive, dir, file, file_types[i]);
    if (findfirst(path, &block, 0) == 0) {
      type = i;
      return true;
    }
  }
  fnmerge(path, drive, dir, file, ".*");
  return false;
}

}  // namespace

int Play_Command(char* text, uint8_t from_script) {
  using namespace platform;
  while (*text == ' ' || *text == '\t') ++text;
  char* params = text;
  while (*params && *params != ' ' && *params != '\t') ++params;
  std::string name(text, params);

  char path[MAXPATH];
  char drive[MAXDRIVE], dir[MAXDIR], file[MAXFILE], ext[MAXEXT];
  if (name.size() >= sizeof path) name.resize(sizeof path - 1);
  std::strcpy(path, name.c_str());
  const int flags = fnsplit(path, drive, dir, file, ext);
  default_loop = (flags & WILDCARDS) || from_script ? 1 : 0;

  ffblk block;
  int type = -1;
  bool matched = Find_First(path, drive, dir, file, flags & EXTENSION ? ext : nullptr, block, type);
  if (!matched && from_script) {
    char there_drive[MAXDRIVE], there_dir[MAXDIR];
    char there[MAXPATH];
    if (In_Script_Folder(drive, dir, there_drive, there_dir) &&
        Find_First(there, there_drive, there_dir, file, flags & EXTENSION ? ext : nullptr, block,
                   type)) {
      matched = true;
      std::strcpy(drive, there_drive);
      std::strcpy(dir, there_dir);
    }
  }
  if (!matched) {
    if (from_script && program_watch != nullptr && program_watch->script_item(text, path, false)) {
      return 0;
    }
    Fatal_Error(ERR_NOT_FOUND, path);
  }
  if (flags & EXTENSION) {
    for (int i = 0; file_types[i][0]; ++i)
      if (SameText(ext, file_types[i])) type = i;
    if (type < 0) Fatal_Error(ERR_FILE_TYPE, ext);
  }
  if (from_script && type == TYPE_TXT) Fatal_Error(ERR_FILE_TYPE, path);

  do {
    char found[MAXPATH];
    char fdrive[MAXDRIVE], fdir[MAXDIR], fname[MAXFILE], fext[MAXEXT];
    fnsplit(block.ff_name, fdrive, fdir, fname, fext);
    fnmerge(found, drive, dir, fname, fext);
    if (program_watch != nullptr && (from_script ? program_watch->script_item(text, found, true)
                                                 : program_watch->listed_item(found))) {
      continue;
    }
    const int result = Dispatch(type, found, params);
    if (type == TYPE_FLC) Free_EMS(EMS_handle);
    delayed_fade = 1;
    if (result != 0) return result;
  } while (findnext(&block) == 0);
  return 0;
}

}  // namespace vistrel
