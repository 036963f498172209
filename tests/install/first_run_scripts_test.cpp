// The scripts a newcomer meets first: scripts/setup for a user who cannot install packages, and
// `make demo` where there is no display or the demo folder cannot be written. Each says what is
// wrong and how to go on, in lines of its own, and stops with a failing status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

// Runs a shell command as an ordinary user: as it stands when the tests do not run as root,
// otherwise as nobody.
ProgramResult RunAsUser(const std::string& command, const std::string& cwd) {
  if (geteuid() != 0) return RunProgram("/bin/sh", {"-c", command}, cwd);
  return RunProgram("/usr/bin/setpriv",
                    {"--reuid=65534", "--regid=65534", "--clear-groups", "/bin/sh", "-c", command},
                    cwd);
}

// A folder of the test's own that the ordinary user can enter and read, with copies of what it
// runs: the checkout may sit where only its owner can go (a 0700 folder as mktemp -d makes it,
// /root). Empty, with the reason, where the user cannot reach even the temporary folder.
std::string OpenToUser(const TempDir& dir) {
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  ProgramResult r = RunAsUser("test -x . && test -r .", dir.path());
  if (r.status == 0) return "";
  return "the ordinary user cannot enter " + dir.path() + " (set TMPDIR to a folder it can)";
}

// `from` copied to `to` in the test's folder, runnable by everyone; returns its path.
std::string CopyRunnable(const TempDir& dir, const std::string& from, const std::string& to) {
  const std::string path = dir.path(to);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(from, path, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(path, std::filesystem::perms(0755));
  return path;
}

TEST(FirstRunScripts, SetupWithoutRootNamesThePackagesAndStops) {
  TempDir dir;
  if (const std::string why = OpenToUser(dir); !why.empty()) GTEST_SKIP() << why;
  // A dpkg-query that finds nothing installed, so that every package is missing, and no sudo.
  dir.write("bin/dpkg-query", std::string("#!/bin/sh\nexit 1\n"));
  chmod(dir.path("bin").c_str(), 0755);
  chmod(dir.path("bin/dpkg-query").c_str(), 0755);
  const std::string setup =
      CopyRunnable(dir, std::string(VISTREL_SOURCE_DIR) + "/scripts/setup", "scripts/setup");
  chmod(dir.path("scripts").c_str(), 0755);
  ProgramResult r = RunAsUser("PATH='" + dir.path("bin") + ":/usr/bin:/bin' bash '" + setup +
                                  "' </dev/null; echo \"status $?\"",
                              dir.path());
  // Where /usr/bin has a sudo it is asked without a password and refuses, as for most users.
  EXPECT_NE(r.out.find("status 1\n"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("setup: missing packages: cmake"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("install them as root"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("command not found"), std::string::npos) << r.err;
}

std::string Demo(const std::string& source, const std::string& build, const std::string& options) {
  return "cd '" + source + "' && scripts/demo '" + build + "/vistrel' " + options;
}

TEST(FirstRunScripts, DemoWithoutADisplayGivesOneLineWithTheWaysOut) {
  TempDir dir;
  ProgramResult r =
      RunProgram("/bin/sh", {"-c", "unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR; " +
                                       Demo(VISTREL_SOURCE_DIR, VISTREL_BUILD_DIR, "") +
                                       "; echo \"status $?\""});
  EXPECT_NE(r.out.find("status 69"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  for (const char* way : {"xvfb-run make demo", "DEMO_OPTIONS='--headless --virtual-clock'"})
    EXPECT_NE(r.err.find(way), std::string::npos) << way << " not named: " << r.err;
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
}

TEST(FirstRunScripts, DemoIntoAFolderThatCannotBeWrittenSaysWhy) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "setpriv not found (package util-linux): root writes anywhere";
  TempDir dir;
  if (const std::string why = OpenToUser(dir); !why.empty()) GTEST_SKIP() << why;
  // A build folder of its own, not writable by the user, with copies of the real tools and the
  // script in it.
  CopyRunnable(dir, std::string(VISTREL_SOURCE_DIR) + "/scripts/demo", "scripts/demo");
  CopyRunnable(dir, VISTREL_BINARY, "build/vistrel");
  CopyRunnable(dir, VISTREL_BUILD_DIR "/make_demo", "build/make_demo");
  chmod(dir.path("scripts").c_str(), 0755);
  chmod(dir.path("build").c_str(), 0555);
  ProgramResult r = RunAsUser(
      Demo(dir.path(), dir.path("build"), "--headless --virtual-clock") + "; echo \"status $?\"",
      dir.path());
  chmod(dir.path("build").c_str(), 0755);
  EXPECT_NE(r.out.find("status 1\n"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(dir.path("build/demo")), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vistrel::test
