#pragma once
// The kinds of file the program plays, in one table: the extension that names each kind, the
// handler that plays it, its code, and the name the inspector gives it. The play list tries the
// extensions in table order for a name given without one, and the "Unsupported file type"
// message lists them in that order.
#include <string_view>

namespace vistrel {

enum class FileKindCode { VSL, FLI, TXT, TGA, GIF, PCX, FLC, End };

struct FileKind {
  const char* extension;  // with its dot, upper case: ".FLI"; empty at the table's end
  FileKindCode code;
  // Plays the file at `path` with the item's parameter text: 0 to go on, else the result that
  // ends the play list.
  int (*play)(char* path, char* params);
  const char* name;  // the inspector's name for the kind
  bool movie;        // plays frames in passes (L, the ring frame)
  // The bytes a file of this kind starts with, by which a file named without an extension can
  // be known; a kind whose files cannot be told by their start leaves it empty. Not read yet.
  std::string_view signature = {};
};

// Every kind, in the order a name without an extension tries them, ended by an entry with an
// empty extension: whatever walks it stops there, so it stays right if the table changes.
extern const FileKind file_types[];

// The kind an extension (with its dot, any case) names; null for none.
const FileKind* FileKindOfExtension(const char* extension);

}  // namespace vistrel
