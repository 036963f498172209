/*
 * Carries out the info and thumbnail commands and turns their outcome into an exit status. The
 * info path expands names into files, inspects them in order and prints text or JSON; the
 * thumbnail path takes a first picture, scales it and writes a PNG. Reports go to standard output
 * and messages to standard error, so the two never mix in a pipe.
 */
#include "inspect/desktop_commands.h"

#include <cstdio>

#include "host/desktop/png_writer.h"
#include "inspect/info_output.h"
#include "inspect/inspect_file.h"
#include "inspect/listed_files.h"
#include "inspect/thumbnail.h"

namespace vistrel::inspect {

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitUnavailable = 69;

void HostMessage(const std::string& text) {
  std::fprintf(stderr, "vistrel: %s\n", text.c_str());
}

}  // namespace

int RunInfo(const std::vector<std::string>& names, const host::Options& options, bool json) {
  if (names.empty()) {
    HostMessage("--info needs at least one FILE (see vistrel --help)");
    return kExitUsage;
  }
  std::vector<std::string> files;
  for (const std::string& name : names) {
    const std::vector<std::string> found = ListedFiles(name, options);
    files.insert(files.end(), found.begin(), found.end());
  }
  return RunInfoOnFiles(files, options, json);
}

int RunInfoOnFiles(const std::vector<std::string>& files, const host::Options& options, bool json) {
  std::vector<FileReport> reports;
  int status = 0;
  for (const std::string& file : files) {
    reports.push_back(InspectFile(file, options));
    // The first failure sets the status and later ones leave it: 0, 5, 3 gives 5, with the
    // remaining files still inspected.
    if (status == 0) status = reports.back().status();
    if (!json) {
      std::fputs((reports.size() > 1 ? "\n" : ""), stdout);
      std::fputs(InfoText(reports.back()).c_str(), stdout);
      std::fflush(stdout);
    }
  }
  // JSON waits for the end of the loop because its one document also carries the final status.
  if (json) std::fputs(InfoJson(reports, status).c_str(), stdout);
  return status;
}

int RunThumbnail(const std::vector<std::string>& args, const host::Options& options,
                 uint32_t size) {
  if (args.size() != 2) {
    HostMessage("--thumbnail needs FILE OUT.png (see vistrel --help)");
    return kExitUsage;
  }
  host::Picture picture;
  const ThumbnailResult result = FirstPicture(args[0], options, picture);
  if (result.status != 0) {
    if (!result.message.empty()) HostMessage(result.message);
    return result.status;
  }
  // A run can end with status 0 without drawing, as a script none of whose items is found does, so
  // the size is tested separately.
  if (picture.width == 0) {
    HostMessage(args[0] + " shows no picture");
    return kExitUnavailable;
  }
  std::string error;
  if (!host::WritePng(args[1], FitFourByThree(picture, size), error)) {
    std::remove(args[1].c_str());
    HostMessage("cannot write " + args[1] + ": " + error);
    return kExitUnavailable;
  }
  return 0;
}

}  // namespace vistrel::inspect
