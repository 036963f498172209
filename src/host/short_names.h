#pragma once
// Short names for the files of one host folder, as DOS-era systems gave long names: a name DOS
// can take as it stands keeps it (upper-cased); any other becomes the first six characters DOS
// allows, a tilde and a number, and the first three of its extension (`Opening Titles.fli` is
// OPENIN~1.FLI). Every name of a folder gets a different short name, and the same folder gives
// the same names every time, whatever order its entries are listed in. Plain text work, so that
// every flavour of host (the desktop's folders, the page's files) names files the same way.
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::host {

// True when `name` is a DOS file name as it stands: a name of one to eight characters and an
// optional extension of one to three after one point, each character one DOS allows in a name
// (letters of either case, digits, and ! # $ % & ' ( ) - @ ^ _ ` { } ~).
bool IsShortName(std::string_view name);

struct FolderName {
  std::string name;  // the entry's name on the host
  // The extension the entry is shown with instead of its own (".FLC" for a movie whose name
  // says nothing of its kind); empty: its own.
  std::string kind_extension;
};

// The short names of a folder's entries, in the order given. Entries whose names DOS takes as
// they stand come first, in byte order (so of `intro.fli` and `INTRO.FLI` the upper-case one
// keeps INTRO.FLI); the others are numbered in byte order of their names from ~1 up, the number
// taking characters from the name as it grows (ABCDE~10).
std::vector<std::string> ShortNames(const std::vector<FolderName>& entries);

}  // namespace vistrel::host
