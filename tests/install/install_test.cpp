// Installing: cmake --install lays out the program and its manual page, the Debian package
// carries both with its dependencies declared, runs from wherever it is unpacked and passes
// Debian's own checker, and the program builds without the test libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/photo_picture.h"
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
  for (const char* status : {"0", "64", "69", "70", "128+N"})
    EXPECT_NE(page.find(std::string("\n       ") + status + " ", statuses), std::string::npos)
        << "exit status " << status;
}

// The installed program finds its encoders' module where the installation put it: it writes a
// WebP (and the module's libraries are all there).
void ExpectTheEncodersLoad(const std::string& program) {
  test::TempDir dir;
  dir.write("P.GIF", tools::PhotoPicture("gif", 64, 48));
  const test::ProgramResult r = test::RunProgram(
      program, {"--headless", "--virtual-clock", "--export=p.webp", "P.GIF"}, dir.path());
  EXPECT_EQ(r.status, 0) << program << ": " << r.err;
  EXPECT_TRUE(fs::exists(dir.path("p.webp"))) << program;
}

TEST(Install, CmakeInstallPutsTheProgramAndItsPageUnderThePrefix) {
  test::TempDir dir;
  test::ProgramResult r =
      Sh(std::string("cmake --install '") + VISTREL_BUILD_DIR + "' --prefix '" + dir.path() + "'");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(dir.path("share/man/man1/vistrel.1.gz")));
  // The installed page is the page of the build tree, compressed.
  const test::ProgramResult page = Sh("zcat '" + dir.path("share/man/man1/vistrel.1.gz") +
                                      "' | cmp - '" + VISTREL_BUILD_DIR + "/vistrel.1'");
  EXPECT_EQ(page.status, 0) << page.out << page.err;
  EXPECT_TRUE(fs::exists(dir.path("share/doc/vistrel/copyright")));
  EXPECT_TRUE(fs::exists(dir.path("share/doc/vistrel/changelog.gz")));
  test::ProgramResult v = test::RunProgram(dir.path("bin/vistrel"), {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, std::string("vistrel ") + VISTREL_VERSION + "\n");
  ExpectTheEncodersLoad(dir.path("bin/vistrel"));
}

// The package, made by cpack from this build into a folder of its own; its path.
std::string MakePackage(const test::TempDir& dir) {
  test::ProgramResult made = Sh(std::string("cpack -G DEB --config '") + VISTREL_BUILD_DIR +
                                "/CPackConfig.cmake' -B '" + dir.path() + "'");
  EXPECT_EQ(made.status, 0) << made.out << made.err;
  const test::ProgramResult found = Sh("ls '" + dir.path() + "'/vistrel_*.deb");
  EXPECT_EQ(found.status, 0) << "no package: " << made.out;
  return found.out.substr(0, found.out.find('\n'));
}

TEST(Install, TheDebianPackageDeclaresItsLibrariesAndRunsFromAnUnpackedRoot) {
  test::TempDir dir;
  const std::string deb = MakePackage(dir);
  ASSERT_FALSE(deb.empty());

  const test::ProgramResult fields = Sh("dpkg-deb -f '" + deb + "' Package Version Depends");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: vistrel"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find(std::string("Version: ") + VISTREL_VERSION), std::string::npos);
  EXPECT_NE(fields.out.find("libsdl2"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libpng"), std::string::npos) << fields.out;
  // The exports' encoders.
  for (const char* library :
       {"libwebpmux", "libwebp7", "libavformat", "libavcodec", "libavutil", "libswscale"}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << library << ": " << fields.out;
  }

  // Unpacked as an ordinary user can, into a root of its own.
  const std::string root = dir.path("root");
  ASSERT_EQ(Sh("dpkg-deb -x '" + deb + "' '" + root + "'").status, 0);
  EXPECT_TRUE(fs::exists(root + "/usr/share/man/man1/vistrel.1.gz"));
  // The desktop's files, where the system's file type, launcher and thumbnail caches find them.
  for (const char* file :
       {"applications/vistrel.desktop", "mime/packages/vistrel.xml",
        "thumbnailers/vistrel.thumbnailer", "icons/hicolor/scalable/apps/vistrel.svg"}) {
    EXPECT_TRUE(fs::exists(root + "/usr/share/" + file)) << file;
  }
  const test::ProgramResult v = test::RunProgram(root + "/usr/bin/vistrel", {"--version"});
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out, std::string("vistrel ") + VISTREL_VERSION + "\n");
  ExpectTheEncodersLoad(root + "/usr/bin/vistrel");
}

// The libraries a file needs by name, as the dynamic loader reads them.
std::vector<std::string> NeededLibraries(const std::string& file) {
  const test::ProgramResult r = Sh("readelf -d '" + file + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), needed);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1].str());
  return names;
}

// The copyright file names every library that the program and the encoders' module link, each
// with its licence on the line that names it. A library linked anew fails here until it is
// added to the file and to the table.
TEST(Install, TheCopyrightFileNamesEveryLinkedLibraryWithItsLicence) {
  std::ifstream in(VISTREL_SOURCE_DIR "/packaging/copyright");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  // The beginning of a library's file name, and how the copyright file names it.
  const std::vector<std::pair<std::string, std::string>> named = {
      {"libSDL2-", "SDL2:"},         {"libpng", "libpng:"},
      {"libc.so", "(libc"},          {"libm.so", "libm)"},
      {"libstdc++", "(libstdc++)"},  {"libgcc_s", "(libgcc_s)"},
      {"libz.so", "zlib:"},          {"libwebp.so", "libwebp and"},
      {"libwebpmux", "libwebpmux:"}, {"libavformat", "libavformat,"},
      {"libavcodec", "libavcodec,"}, {"libavutil", "libavutil "},
      {"libswscale", "libswscale:"}};
  for (const std::string& file :
       {std::string(VISTREL_BINARY), std::string(VISTREL_BUILD_DIR) + "/vistrel-encoders.so"}) {
    const std::vector<std::string> libraries = NeededLibraries(file);
    EXPECT_FALSE(libraries.empty()) << file;
    for (const std::string& library : libraries) {
      SCOPED_TRACE(file + " needs " + library);
      // The sanitizers' runtimes: only the checking build links them, no package holds it.
      if (library.starts_with("libasan") || library.starts_with("libubsan")) continue;
      const auto name = std::find_if(named.begin(), named.end(), [&](const auto& entry) {
        return library.starts_with(entry.first);
      });
      ASSERT_NE(name, named.end()) << "not in the table: add it to packaging/copyright too";
      const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
        return text.find(name->second) != std::string::npos;
      });
      ASSERT_NE(line, lines.end()) << name->second << " is not in packaging/copyright";
      // The licence follows the name, on its line or, for a long entry, on the next.
      const std::string entry = *line + (line + 1 != lines.end() ? " " + *(line + 1) : "");
      EXPECT_TRUE(std::regex_search(entry, std::regex(R"(licence|L?GPL-[0-9.]+\+|BSD-3-clause)")))
          << entry;
    }
  }
}

// What a packager's tools say: lintian finds no error and no warning (its pedantic notes aside),
// and the description reads as written, every line within 80 characters.
TEST(Install, LintianAcceptsThePackage) {
  if (Sh("command -v lintian").status != 0)
    GTEST_SKIP() << "lintian is not installed (lintian; run scripts/setup)";
  test::TempDir dir;
  const std::string deb = MakePackage(dir);
  ASSERT_FALSE(deb.empty());
  const test::ProgramResult checked = Sh("lintian --fail-on error,warning '" + deb + "' 2>&1");
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out.find("W: "), std::string::npos) << checked.out;
  EXPECT_EQ(checked.out.find("E: "), std::string::npos) << checked.out;

  const test::ProgramResult description = Sh("dpkg-deb -f '" + deb + "' Description");
  ASSERT_EQ(description.status, 0);
  EXPECT_EQ(description.out.find(';'), std::string::npos) << description.out;
  std::istringstream lines(description.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The program alone configures where neither GoogleTest nor Google Benchmark can be found, and
// without being asked it treats no warning as an error; the Makefile asks for that in our own
// builds and leaves the test libraries out of install and deb.
TEST(Install, TheProgramBuildsWithoutTheTestLibrariesAndWarningsStopOnlyOurBuilds) {
  test::TempDir dir;
  const test::ProgramResult configured =
      Sh(std::string("cmake -S '") + VISTREL_SOURCE_DIR + "' -B '" + dir.path() +
         "' -G Ninja -DVISTREL_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "
         "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1");
  ASSERT_EQ(configured.status, 0) << configured.out;
  const test::ProgramResult targets = Sh("ninja -C '" + dir.path() + "' -t targets all");
  ASSERT_EQ(targets.status, 0) << targets.err;
  EXPECT_NE(targets.out.find("\nvistrel:"), std::string::npos) << targets.out;
  EXPECT_EQ(targets.out.find("test_"), std::string::npos) << "tests are built without being asked";
  const test::ProgramResult werror = Sh("grep -c -- -Werror '" + dir.path("build.ninja") + "'");
  EXPECT_EQ(werror.out, "0\n") << "warnings stop a user's build";

  // What make runs (-n: printed, not run) for each of its build folders.
  const std::string make = std::string("make -n -C '") + VISTREL_SOURCE_DIR + "' BUILD='" +
                           dir.path("a") + "' SAN_BUILD='" + dir.path("b") + "' FUZZ_BUILD='" +
                           dir.path("c") + "' PKG_BUILD='" + dir.path("d") + "' ";
  struct Row {
    const char* goal;
    const char* folder;
    bool werror, tests;
  };
  for (const Row& row : {Row{"build", "a", true, true}, Row{"test-sanitize", "b", true, true},
                         Row{"fuzz", "c", true, true}, Row{"install", "d", false, false},
                         Row{"deb", "d", false, false}}) {
    const test::ProgramResult plan = Sh(make + row.goal);
    ASSERT_EQ(plan.status, 0) << plan.err;
    const size_t at = plan.out.find("-B " + dir.path(row.folder) + " ");
    ASSERT_NE(at, std::string::npos) << row.goal << ": " << plan.out;
    const std::string configure = plan.out.substr(at, plan.out.find('\n', at) - at);
    EXPECT_EQ(configure.find("-DVISTREL_WERROR=ON") != std::string::npos, row.werror)
        << row.goal << ": " << configure;
    EXPECT_EQ(configure.find("-DVISTREL_TESTS=OFF") == std::string::npos, row.tests)
        << row.goal << ": " << configure;
  }
}

}  // namespace
}  // namespace vistrel
