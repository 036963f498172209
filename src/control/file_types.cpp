/*
 * Ties each file extension to its handler in one ordered table, wrapping the script runner and the
 * picture readers so that they fit the table's common handler signature.
 */
#include "control/file_types.h"

#include "control/script.h"
#include "image/image_item.h"
#include "movie/flc_player.h"
#include "movie/fli_player.h"
#include "movie/vsl_player.h"

namespace vistrel {

namespace {

bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'a' && ca <= 'z') ca = char(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = char(cb - 'a' + 'A');
    if (ca != cb) return false;
  }
  // Equal only when both ended together: ".FL" against ".FLC" stops with the C left over and
  // fails.
  return *a == *b;
}

int PlayScript(char* path, char*) {
  return Run_Script(path);
}

// The reader is a template argument so that each picture kind gets a plain function of its own for
// the table to point to.
template <ImageReader Reader>
int ShowPicture(char* path, char* params) {
  ImageItem item;
  item.reader = Reader;
  item.params = params;
  item.name = path;
  return ShowImage(&item);
}

}  // namespace

const FileKind file_types[] = {
    {".VSL", FileKindCode::VSL, PlayVSL, "VSL", true},
    {".FLI", FileKindCode::FLI, PlayFLI, "FLI", true},
    {".TXT", FileKindCode::TXT, PlayScript, "script", false},
    {".TGA", FileKindCode::TGA, ShowPicture<ReadTGA>, "TGA", false},
    {".GIF", FileKindCode::GIF, ShowPicture<ReadGIF>, "GIF", false},
    {".PCX", FileKindCode::PCX, ShowPicture<ReadPCX>, "PCX", false},
    {".FLC", FileKindCode::FLC, PlayFLC, "FLC", true},
    {"", FileKindCode::End, nullptr, "", false},
};

const FileKind* FileKindOfExtension(const char* extension) {
  // An empty extension gives null, since the end entry is never compared.
  for (const FileKind* kind = file_types; kind->extension[0] != '\0'; ++kind) {
    if (SameText(extension, kind->extension)) return kind;
  }
  return nullptr;
}

}  // namespace vistrel
