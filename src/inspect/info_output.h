#pragma once
// The inspector's reports as text for a reader, or as one JSON document for a program.
#include <string>
#include <vector>

#include "inspect/file_report.h"

namespace vistrel::inspect {

std::string InfoText(const FileReport& report);
// {"files": [...], "status": N}: every report, and the status of the whole run.
std::string InfoJson(const std::vector<FileReport>& reports, int status);

}  // namespace vistrel::inspect
