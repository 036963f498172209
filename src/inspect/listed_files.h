#pragma once
// The files a name on the command line stands for, found as playing finds them: the name
// itself, each match of a wildcard in name order, the first extension of the table that is
// there for a name without one.
#include <string>
#include <vector>

#include "host/options.h"

namespace vistrel::inspect {

// The files found, each under the name playing gives it; the name alone when it finds none
// (reading it then reports what playing would: not found, or a kind no player takes).
std::vector<std::string> ListedFiles(const std::string& name, const host::Options& options);

}  // namespace vistrel::inspect
