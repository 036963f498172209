/*
 * Turns one command text, from the command line or a script line, into calls of the handlers in
 * the file type table. The name ends at the first blank and is searched for as given, then, for a
 * script line, in the running script's folder. Each match is offered to the watcher, if one is
 * installed, and played unless that claims it. A nonzero handler result drops the remaining
 * matches and goes back to the caller.
 */
#include "control/play_list.h"

#include <cstring>
#include <string>

#include "control/fatal_error.h"
#include "control/file_types.h"
#include "control/program_state.h"
#include "control/program_watch.h"
#include "control/script.h"
#include "memory/memory.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace vistrel {
namespace {

// Starts the directory search for a name's parts. Without an extension each kind's extension is
// tried in table order, and the first with a file gives `kind`. False when nothing is found;
// `path` then holds what to report: the path, or for a name without an extension the path with
// ".*".
bool Find_First(char* path, const char* drive, const char* dir, const char* file, const char* ext,
                platform::ffblk& block, const FileKind*& kind) {
  using namespace platform;
  // With an extension given, `kind` is left untouched and the caller must look it up.
  if (ext != nullptr) {
    fnmerge(path, drive, dir, file, ext);
    return findfirst(path, &block, 0) == 0;
  }
  for (const FileKind* each = file_types; each->extension[0] != '\0'; ++each) {
    fnmerge(path, drive, dir, file, each->extension);
    if (findfirst(path, &block, 0) == 0) {
      kind = each;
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
  // Groups as (wildcards or script) ? 1 : 0, so only a plain name on the command line gets 0.
  default_loop = (flags & WILDCARDS) || from_script ? 1 : 0;

  ffblk block;
  const FileKind* kind = nullptr;
  bool matched = Find_First(path, drive, dir, file, flags & EXTENSION ? ext : nullptr, block, kind);
  if (!matched && from_script) {
    char there_drive[MAXDRIVE], there_dir[MAXDIR];
    // A separate buffer keeps `path` as first searched, for the not-found report.
    char there[MAXPATH];
    if (In_Script_Folder(drive, dir, there_drive, there_dir) &&
        Find_First(there, there_drive, there_dir, file, flags & EXTENSION ? ext : nullptr, block,
                   kind)) {
      matched = true;
      // Each found name is joined to this drive and folder below, so they must be those of the
      // search that matched.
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
    kind = FileKindOfExtension(ext);
    if (kind == nullptr) Fatal_Error(ERR_FILE_TYPE, ext);
  }
  if (from_script && kind->code == FileKindCode::TXT) Fatal_Error(ERR_FILE_TYPE, path);

  do {
    char found[MAXPATH];
    char fdrive[MAXDRIVE], fdir[MAXDIR], fname[MAXFILE], fext[MAXEXT];
    fnsplit(block.ff_name, fdrive, fdir, fname, fext);
    fnmerge(found, drive, dir, fname, fext);
    if (program_watch != nullptr && (from_script ? program_watch->script_item(text, found, true)
                                                 : program_watch->listed_item(found))) {
      // In a do-while, continue still runs findnext, so a claimed file leads on to the next match.
      continue;
    }
    const int result = kind->play(found, params);
    if (kind->code == FileKindCode::FLC) Free_EMS(EMS_handle);
    // Set before the result is tested, so an item that ends the list counts as handled too.
    delayed_fade = 1;
    if (result != 0) return result;
  } while (findnext(&block) == 0);
  return 0;
}

}  // namespace vistrel
