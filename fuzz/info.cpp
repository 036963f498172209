// The inspector (--info) on a file of any kind: the input's first byte chooses the extension
// the file is given (FLI, FLC, VSL, GIF, PCX, TGA or a script), the rest is the file. Each input
// runs on an emulated PC of its own, as --info runs each file.
#include <cstdio>
#include <string>

#include "fuzz_run.h"
#include "host/options.h"
#include "inspect/info_output.h"
#include "inspect/inspect_file.h"

namespace {

constexpr const char* kNames[] = {"F.FLI", "F.FLC", "F.VSL", "F.GIF", "F.PCX", "F.TGA", "F.TXT"};
constexpr size_t kKinds = sizeof kNames / sizeof kNames[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vistrel;
  if (size < 1) return 0;
  const std::string path = fuzz::Scratch().path(kNames[data[0] % kKinds]);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  host::Options options;
  // Pictures of up to a million pixels fit; larger ones take the same paths, only longer.
  options.ems_kib = 1024;
  options.xms_kib = 1024;
  options.retrace = false;
  const inspect::FileReport report = inspect::InspectFile(path, options);
  // Both outputs are built from every report, so the formatting is fuzzed too.
  (void)inspect::InfoText(report);
  (void)inspect::InfoJson({report}, report.status());
  std::remove(path.c_str());
  return 0;
}
