#pragma once
// The inspector: one file read the way playing it reads it, on an emulated PC of its own with
// the given host options (no window, emulated clock, nothing written), and described.
#include <string>

#include "host/options.h"
#include "inspect/file_report.h"

namespace vistrel::inspect {

FileReport InspectFile(const std::string& path, const host::Options& options);

// The host options of a run that shows nothing and writes nothing: no window, the emulated
// clock, no frames, no export, no scripted keys. The machine's sizes and cards stay as given.
host::Options QuietOptions(const host::Options& options);

}  // namespace vistrel::inspect
