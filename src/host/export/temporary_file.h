#pragma once
// Where an export keeps what waits for the end of the run: an unnamed file in the folder that
// TMPDIR names (else /tmp), as every program is expected to put its temporary files; gone when
// it is closed or the process ends, however it ends.
#include <cstdio>
#include <string>

namespace vistrel::host {

// The folder temporary files go to.
std::string TemporaryFolder();
// A new file open for reading and writing, already unlinked. Throws DisplayUnavailable when it
// cannot be made.
std::FILE* OpenTemporaryFile();

}  // namespace vistrel::host
