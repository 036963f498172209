#pragma once
// The desktop's own commands, run instead of a show: --info FILE... and --thumbnail=SIZE FILE
// OUT.png. Each returns the process's exit status.
#include <cstdint>
#include <string>
#include <vector>

#include "host/options.h"

namespace vistrel::inspect {

// Describes each file that each of `names` stands for (a wildcard's matches each under its own
// name) on standard output: text, or one JSON document with --json. 0 when every file can be
// played, else the status the program would end with for the first that cannot.
int RunInfo(const std::vector<std::string>& names, const host::Options& options, bool json);

// The same over files already found: each is described as it is named.
int RunInfoOnFiles(const std::vector<std::string>& files, const host::Options& options, bool json);

// `args` is FILE OUT.png. 0 when OUT.png was written; the program's error code for a file it
// cannot show (its message on standard error, nothing written); 64 for wrong arguments; 69 when
// OUT.png cannot be written or the file shows no picture.
int RunThumbnail(const std::vector<std::string>& args, const host::Options& options, uint32_t size);

}  // namespace vistrel::inspect
