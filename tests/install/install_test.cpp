// Installing: cmake --install lays out the program and its manual page, and the Debian package
// carries both with its dependencies declared and runs from wherever it is unpacked.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/run_program.h"
#include "support/test_machine.h"
#include "version.h"

namespace vistrel {
namespace {

namespace fs = std::filesystem;

test::ProgramResult Sh(const std::string& command, const std::string& cwd = "") {
  return test::RunProgram("/bin/sh", {"-c", command}, cwd);
}

// The host options `vistrel --help` lists, by name.
std::set<std::string> HostOptions() {
  const test::ProgramResult help = test::RunVistrel({"--help"});
  std::set<std::string> names;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
       it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

// The page as man shows it, in plain text (no bold or underline).
std::string RenderManPage(const std::string& path) {
  test::ProgramResult r =
      Sh("MANWIDTH=100 MAN_KEEP_FORMATTING= man -P cat -l '" + path + "' 2>&1 | col -b");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return r.out;
}

TEST(Install, TheManualPageInTheBuildTreeShowsEverySectionAndEveryHostOption) {
  const std::string page = RenderManPage(std::string(VISTREL_BUILD_DIR) + "/vistrel.1");
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "HOST OPTIONS", "PARAMETERS",
                              "KEYS AND MOUSE BUTTONS", "SCRIPTS", "EXIT STATUS", "EXAMPLES"})
    EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  EXPECT_NE(page.find(VISTREL_VERSION), std::string::npos);
  const std::set<std::string> options = HostOptions();
  ASSERT_FALSE(options.empty());
  for (const std::string& option : options)
    EXPECT_NE(page.find(option), std::string::npos) << option << " is missing from the page";
  const size_t statuses = page.find("\nEXIT STATUS\n");
  ASSERT_NE(statuses, std::string::npos);
  for (const char* status : {"0", "64", "69", "70", "130"})
    EXPECT_NE(page.find(std::string("\n       ") + status + " ", statuses), std::string::npos)
        << "exit status " << status;
}

TEST(Install, CmakeInstallPutsTheProgramAndItsPageUnderThePrefix) {
  test::TempDir dir;
  test::ProgramResult r =
      Sh(std::string("cmake --install '") + VISTREL_BUILD_DIR + "' --prefix '" + dir.path() + "'");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(dir.path("share/man/man1/vistrel.1")));
  test::ProgramResult v = test::RunProgram(dir.path("bin/vistrel"), {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, std::string("vistrel ") + VISTREL_VERSION + "\n");
}

TEST(Install, TheDebianPackageDeclaresItsLibrariesAndRunsFromAnUnpackedRoot) {
  test::TempDir dir;
  test::ProgramResult made = Sh(std::string("cpack -G DEB --config '") + VISTREL_BUILD_DIR +
                                "/CPackConfig.cmake' -B '" + dir.path() + "'");
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const test::ProgramResult found = Sh("ls '" + dir.path() + "'/vistrel_*.deb");
  ASSERT_EQ(found.status, 0) << "no package: " << made.out;
  const std::string deb = found.out.substr(0, found.out.find('\n'));

  const test::ProgramResult fields = Sh("dpkg-deb -f '" + deb + "' Package Version Depends");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: vistrel"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find(std::string("Version: ") + VISTREL_VERSION), std::string::npos);
  EXPECT_NE(fields.out.find("libsdl2"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libpng"), std::string::npos) << fields.out;

  // Unpacked as an ordinary user can, into a root of its own.
  const std::string root = dir.path("root");
  ASSERT_EQ(Sh("dpkg-deb -x '" + deb + "' '" + root + "'").status, 0);
  EXPECT_TRUE(fs::exists(root + "/usr/share/man/man1/vistrel.1"));
  const test::ProgramResult v = test::RunProgram(root + "/usr/bin/vistrel", {"--version"});
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out, std::string("vistrel ") + VISTREL_VERSION + "\n");
}

}  // namespace
}  // namespace vistrel
