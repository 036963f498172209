// What every export format shares: the names it takes, and a write that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/export_support.h"
#include "e2e/fli_run_support.h"

namespace vistrel::test {
namespace {

const char* const kFormats[] = {"gif", "webp", "mp4", "mkv", "webm"};

TEST(ExportFormats, AnUnknownEndingIsABadOptionNamingTheOnesThatWork) {
  for (const char* name : {"show.png", "show.avi", "show"}) {
    SCOPED_TRACE(name);
    ProgramResult r =
        RunVistrel({"--headless", "--virtual-clock", std::string("--export=") + name, "SHOW.TXT"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find(".gif, .webp, .mp4, .mkv, .webm"), std::string::npos) << r.err;
  }
}

// A write that fails ends the run with status 69 and leaves no file behind, in every format:
// during the run (a file-size limit, as a full disk would, stops the pictures waiting in the
// temporary file) and at its end (/dev/full takes nothing; a device is not removed).
TEST(ExportFormats, AFailedWriteEndsTheRunWithItsStatusAndNoFile) {
  TempDir dir;
  WriteShowFiles(dir);
  dir.write("SHOW.TXT", "A.FLI\nB.GIF P1\n");
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    const std::string name = std::string("show.") + format;
    const std::string run = "--headless --virtual-clock --export=" + name + " SHOW.TXT";
    ProgramResult limited = RunProgram(
        "/bin/sh", {"-c", "ulimit -f 8 && trap '' XFSZ && cd \"$1\" && exec \"$0\" " + run,
                    VISTREL_BINARY, dir.path()});
    EXPECT_EQ(limited.status, 69) << limited.err;
    EXPECT_NE(limited.err.find("cannot write " + name), std::string::npos) << limited.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path(name)));

    const std::string full = std::string("full.") + format;
    std::filesystem::create_symlink("/dev/full", dir.path(full));
    ProgramResult r =
        RunVistrel({"--headless", "--virtual-clock", "--export=" + full, "SHOW.TXT"}, dir.path());
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_NE(r.err.find("cannot write " + full), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

}  // namespace
}  // namespace vistrel::test
