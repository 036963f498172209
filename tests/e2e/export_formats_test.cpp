// What every export format shares: the names it takes, and a write that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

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

// A disk that fills while the run plays ends the run there, not at its end: the pictures go to
// the encoder (and the file) as they are shown. A file-size limit stands in for the full disk;
// frames.log, far smaller than the limit, tells how far the run got.
TEST(ExportFormats, AWriteThatFailsWhileTheRunPlaysEndsItThere) {
  TempDir dir;
  WriteShowFiles(dir);
  for (const char* format : kFormats) {
    SCOPED_TRACE(format);
    const std::string name = std::string("show.") + format;
    const std::string run =
        "--headless --virtual-clock --stop-after=60 --frames=frames --export=" + name + " A.FLI L0";
    ProgramResult r = RunProgram(
        "/bin/sh", {"-c", "ulimit -f 64 && trap '' XFSZ && cd \"$1\" && exec \"$0\" " + run,
                    VISTREL_BINARY, dir.path()});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_NE(r.err.find("cannot write " + name), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path(name)));
    const std::vector<ShownPicture> shown = ReadFramesLog(dir.path("frames"));
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.back().ms, 20'000);
    std::filesystem::remove_all(dir.path("frames"));
  }
}

// A full file system, made for the run: a small tmpfs in a mount namespace of its own (no
// privileges needed where the kernel lets users make one). Onto it go, in turn, the export
// itself (the write at the end fails) and the temporary files (/tmp fills during the run). Each
// ends with status 69 and leaves no file. The script lists what the export's folder holds
// before the namespace, and its tmpfs, go away. A checkout under /tmp would be hidden by the
// tmpfs there: the program's folder is kept open and mounted back at its own path on it.
TEST(ExportFormats, AFullFileSystemEndsTheRunWithItsStatusAndNoFile) {
  TempDir dir;
  WriteShowFiles(dir);
  dir.write("SHOW.TXT", "A.FLI\nB.GIF P1\n");
  dir.write("full.sh",
            "bin=$1 name=$2 where=$3 folder=${1%/*}\n"
            "mkdir -p out || exit 77\n"
            "if [ \"$where\" = export ]; then\n"
            "  mount -t tmpfs -o size=4k vistrel-full out || exit 77\n"
            "else\n"
            "  exec 4<\"$folder\"\n"
            "  mount -t tmpfs -o size=4k vistrel-full /tmp || exit 77\n"
            "  export TMPDIR=/tmp\n"
            "  if [ ! -e \"$bin\" ]; then\n"
            "    mkdir -p \"$folder\" || exit 77\n"
            "    mount --no-canonicalize --bind /proc/self/fd/4 \"$folder\" || exit 77\n"
            "  fi\n"
            "fi\n"
            "\"$bin\" --headless --virtual-clock \"--export=out/$name\" SHOW.TXT\n"
            "status=$?\n"
            "echo \"left: $(ls -A out)\"\n"
            "exit $status\n");
  for (const char* format : kFormats) {
    for (const char* where : {"export", "temporary"}) {
      SCOPED_TRACE(std::string(format) + " with its " + where + " file on a full file system");
      const std::string name = std::string("show.") + format;
      ProgramResult r = RunProgram(
          "/bin/sh", {"-c", "cd \"$1\" && exec unshare -rm /bin/sh ./full.sh \"$0\" \"$2\" \"$3\"",
                      VISTREL_BINARY, dir.path(), name, where});
      if (r.status == 77 || r.err.find("unshare:") != std::string::npos) {
        GTEST_SKIP() << "no mount namespace can be made here for a small tmpfs: " << r.err;
      }
      EXPECT_EQ(r.status, 69) << r.err;
      EXPECT_NE(r.err.find("cannot write out/" + name), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
      EXPECT_NE(r.out.find("left: \n"), std::string::npos) << r.out;
      EXPECT_FALSE(std::filesystem::exists(dir.path("out/" + name)));
      std::filesystem::remove_all(dir.path("out"));
    }
  }
}

// How far an export has got: on a terminal a line rewritten in place names its phase
// ("playing", then "encoding N of M" with the share done for the formats encoded after the run);
// with or without one, a last line says what was written.
TEST(ExportFormats, TheProgressNamesItsPhaseAndEndsWithALine) {
  TempDir dir;
  WriteShowFiles(dir);
  dir.write("SHOW.TXT", "A.FLI\nB.GIF P1\n");
  for (const char* format : {"gif", "webp"}) {
    SCOPED_TRACE(format);
    const std::string name = std::string("show.") + format;
    ProgramResult piped =
        RunVistrel({"--headless", "--virtual-clock", "--export=" + name, "SHOW.TXT"}, dir.path());
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(std::regex_match(
        piped.err, std::regex("vistrel: exported " + name + ": [0-9]+ frames, [0-9.]+ s\n")))
        << piped.err;

    if (!Installed("/usr/bin/script")) continue;
    // The export of `show` to `file`, standard output and standard error on one terminal.
    const auto on_terminal = [&](const std::string& file, const char* show) {
      return RunProgram("/usr/bin/script",
                        {"-qec",
                         std::string(VISTREL_BINARY) +
                             " --headless --virtual-clock --export=" + file + " " + show,
                         "/dev/null"},
                        dir.path());
    };
    // `message` comes after a progress line, which was taken off before it.
    const auto expect_line_of_its_own = [](const ProgramResult& run, const std::string& message) {
      const size_t at = run.out.find(message);
      ASSERT_NE(at, std::string::npos) << run.out;
      ASSERT_GE(at, 4u) << run.out;
      EXPECT_NE(run.out.find("playing, "), std::string::npos) << run.out;
      EXPECT_EQ(run.out.substr(at - 4, 4), "\r\033[K") << run.out;
    };

    ProgramResult shown = on_terminal(name, "SHOW.TXT");
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("vistrel: exporting " + name + ": playing, "), std::string::npos)
        << shown.out;
    if (std::string(format) == "webp") {
      EXPECT_TRUE(std::regex_search(shown.out, std::regex("encoding ([0-9]+) of \\1 \\(100%\\)")))
          << shown.out;
    }
    EXPECT_NE(shown.out.find("vistrel: exported " + name + ": "), std::string::npos) << shown.out;

    // A message that comes while the line is shown stands on a line of its own.
    const std::string full = std::string("full.") + format;
    std::filesystem::create_symlink("/dev/full", dir.path(full));
    expect_line_of_its_own(on_terminal(full, "SHOW.TXT"), "vistrel: cannot write " + full);

    // So does the program's own message, on standard output: the show names a missing file.
    dir.write("BROKEN.TXT", "A.FLI\nMISSING.GIF P1\n");
    expect_line_of_its_own(on_terminal(name, "BROKEN.TXT"),
                           "BROKEN.TXT at line 2 - File not found");
  }
}

}  // namespace
}  // namespace vistrel::test
