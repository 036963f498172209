#include "control/play_list.h"

#include <cstring>
#include <string>

#include "control/fatal_error.h"
#include "control/program_state.h"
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
  if (!(flags & EXTENSION)) {
    for (int i = 0; file_types[i][0]; ++i) {
      fnmerge(path, drive, dir, file, file_types[i]);
      if (findfirst(path, &block, 0) == 0) {
        type = i;
        break;
      }
    }
    if (type < 0) {
      fnmerge(path, drive, dir, file, ".*");
      Fatal_Error(ERR_NOT_FOUND, path);
    }
  } else {
    fnmerge(path, drive, dir, file, ext);
    if (findfirst(path, &block, 0) != 0) Fatal_Error(ERR_NOT_FOUND, path);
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
    const int result = Dispatch(type, found, params);
    if (type == TYPE_FLC) Free_EMS(EMS_handle);
    delayed_fade = 1;
    if (result != 0) return result;
  } while (findnext(&block) == 0);
  return 0;
}

}  // namespace vistrel
