#pragma once
// The files a user hands the desktop (on the command line, from the launcher or the file
// manager's thumbnailer) brought into DOS as DOS-era systems brought long names: the file's
// folder becomes a drive whose entries DOS sees under short names, and the file is named there
// (My Shows/Opening Titles.fli is D:OPENIN~1.FLI). Only what DOS could not name as it stands is
// brought in: a path with a blank or a tab (the program splits its command line there), a folder,
// or a file whose name does not say its kind, known then by its contents.
#include <string>
#include <vector>

#include "host/options.h"

namespace vistrel::host {

struct UserFile {
  // The DOS paths of what `path` stands for: the file, or a folder's movies and pictures in
  // name order.
  std::vector<std::string> items;
  bool folder = false;
};

// Brings `path` in: adds its folder's drive to `options` and the name the user gave for each
// item, so that messages show it. False (and nothing changed) when DOS names it as it is or it
// is not there; an empty folder gives no items. False as well when no drive letter is free.
bool BringIn(const std::string& path, Options& options, UserFile& out);

// The program's command line for what the user gave: `args` (FILE and its parameters) with FILE
// brought in. A folder plays as a list the host makes, one line per item with the parameters,
// which the program runs as a script.
std::vector<std::string> ProgramArgs(const std::vector<std::string>& args, Options& options);

// The names --info and --thumbnail are given, each brought in (a folder by its items); with
// `first_only` only the first (a thumbnail's OUT.png is the host's own file, not the program's).
std::vector<std::string> InspectedNames(const std::vector<std::string>& names, Options& options,
                                        bool first_only);

}  // namespace vistrel::host
