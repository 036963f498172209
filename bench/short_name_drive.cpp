// A drive the host made for the user's files: a folder of 2,000 files (1,800 long-named pictures
// and 200 movies whose names say nothing of their kind, known by their heads) and a script's
// worth of items, 100 of them, each searched for and opened by its short name as the play list
// and the item's handler do, in one run. Items are the names looked up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "host/short_folder.h"
#include "platform/dos.h"

namespace {

using namespace vistrel;

// The folder's times made now, as by a file added.
void Touch(const std::string& folder) {
  utimensat(AT_FDCWD, folder.c_str(), nullptr, 0);
}

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string dir = bench::ScratchFolder() + "/My Pictures";
    std::filesystem::create_directories(dir);
    char name[64];
    for (int i = 1; i <= 2000; ++i) {
      // The pictures' heads are GIF's; the movies' an FLC's magic number at offset 4.
      const bool movie = i % 10 == 0;
      std::snprintf(name, sizeof name, movie ? "/clip %04d" : "/Holiday Photo %04d.gif", i);
      std::ofstream(dir + name, std::ios::binary) << (movie ? "CLIP\x12\xAF" : "GIF87a");
    }
    // A folder the user has had for a while: the run trusts what it lists of a folder only
    // once its last change is older than the steps in which file systems keep times.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return dir;
  }();
  return folder;
}

// Every twentieth of the folder's short names, as a script would name them.
std::vector<std::string> ScriptNames() {
  std::vector<std::string> shorts;
  for (const host::ShortEntry& e : host::ShortFolder(Folder())) shorts.push_back(e.short_name);
  std::sort(shorts.begin(), shorts.end());
  std::vector<std::string> names;
  for (size_t i = 0; i < shorts.size(); i += 20) names.push_back("D:" + shorts[i]);
  return names;
}

// One run of the script: a new emulated PC, which knows none of the folder's names yet.
void LookUp(benchmark::State& state, bool changing) {
  host::Options options;
  options.drives['D'] = Folder();
  options.short_name_drives.insert('D');
  const std::vector<std::string> names = ScriptNames();
  for (auto _ : state) {
    state.PauseTiming();
    auto machine = bench::QuietMachine(options);
    state.ResumeTiming();
    for (const std::string& name : names) {
      // A folder that changes at every item (a camera writing into it) is listed at every one.
      if (changing) Touch(Folder());
      platform::ffblk block{};
      if (platform::findfirst(name.c_str(), &block, 0) != 0) {
        state.SkipWithError(("not found: " + name).c_str());
        return;
      }
      const int handle = platform::DosOpen(name.c_str(), 0);
      if (handle < 0) {
        state.SkipWithError(("cannot open: " + name).c_str());
        return;
      }
      platform::DosClose(handle);
    }
    state.PauseTiming();
    machine.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

void BM_HundredNamesInAStillFolder(benchmark::State& s) {
  LookUp(s, false);
}
void BM_HundredNamesInAChangingFolder(benchmark::State& s) {
  LookUp(s, true);
}

BENCHMARK(BM_HundredNamesInAStillFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredNamesInAChangingFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
