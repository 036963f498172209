// The page's entry: the host options the page passes, then the program's own main on an
// emulated PC standing on the page's host.
#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <string>

#include "host/exit_status.h"
#include "host/options.h"
#include "host/program_run.h"
#include "host/web/page_host.h"

namespace {

bool EndsInGif(const std::string& path) {
  if (path.size() <= 4) return false;
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".gif";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vistrel;
  // The page's system starts with a umask that allows nothing, so a file made with the mode
  // the umask allows (the export's) was closed to everyone, the page that offers it included;
  // the usual one of a login leaves the owner reading and writing what it makes.
  umask(022);
  const host::HostCommandLine line = host::TakeHostOptions(argc, argv);
  if (line.done) return *line.done;
  const host::Options& options = line.options;
  // The page writes GIF only: the WebP and video encoders are libraries the page does not have.
  if (options.export_file && !EndsInGif(*options.export_file)) {
    host::HostMessage("--export: the page writes .gif files only (see vistrel --help)");
    return host::kExitUsage;
  }
  return host::RunProgram([&options] { return std::make_unique<host::web::PageMachine>(options); },
                          argc, argv, line.first_program_arg);
}
