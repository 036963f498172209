// The WebP and video encoders are a module that the program loads only for those exports: its
// start (a thumbnail's, a --version's) loads none of their libraries (nor the window's), and
// without a loadable module those exports are refused before the run, as a file that cannot be
// written is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

TEST(EncoderModule, TheProgramStartsWithoutTheEncoderLibraries) {
  const ProgramResult r = RunProgram("/usr/bin/ldd", {VISTREL_BINARY});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.out.find("libpng"), std::string::npos) << r.out;  // the program's own libraries
  // The window's library too comes only with the first window.
  for (const char* library :
       {"libavformat", "libavcodec", "libavutil", "libswscale", "libwebp", "libSDL2"})
    EXPECT_EQ(r.out.find(library), std::string::npos) << library << " is loaded: " << r.out;
}

// A copy of the program in a folder of its own finds no module beside it, or a broken one.
TEST(EncoderModule, WithoutALoadableModuleTheseExportsAreRefusedBeforeTheRun) {
  for (const char* module : {"", "not a shared object\n"}) {
    SCOPED_TRACE(*module ? "a broken module" : "no module");
    TempDir dir;
    WriteShowFiles(dir);
    dir.write("SHOW.TXT", "A.FLI\n");
    if (*module) dir.write("vistrel-encoders.so", module);
    const std::string alone = dir.path("vistrel");
    std::filesystem::copy_file(VISTREL_BINARY, alone);
    for (const char* name : {"show.webp", "show.mp4", "show.mkv", "show.webm"}) {
      SCOPED_TRACE(name);
      const ProgramResult r = RunProgram(
          alone, {"--headless", "--virtual-clock", std::string("--export=") + name, "SHOW.TXT"},
          dir.path());
      EXPECT_EQ(r.status, 69) << r.err;
      EXPECT_EQ(r.err.rfind("vistrel: the WebP and video exports cannot be loaded: ", 0), 0u)
          << r.err;
      EXPECT_NE(r.err.find("vistrel-encoders.so"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(dir.path(name)));
    }
    // The GIF export is the program's own.
    const ProgramResult gif = RunProgram(
        alone, {"--headless", "--virtual-clock", "--export=show.gif", "SHOW.TXT"}, dir.path());
    EXPECT_EQ(gif.status, 0) << gif.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path("show.gif")));
  }
}

}  // namespace
}  // namespace vistrel::test
