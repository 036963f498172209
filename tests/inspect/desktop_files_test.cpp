// The desktop files as installed: the launcher passes desktop-file-validate, and in a data home
// of its own, once the file type database is built, FLI, FLC and VSL files are known by our
// types and Vistrel is their default application.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

ProgramResult Sh(const std::string& command, const std::string& cwd = "") {
  return RunProgram("/bin/sh", {"-c", command}, cwd);
}

TEST(DesktopFiles, TheLauncherIsValid) {
  const ProgramResult r =
      RunProgram("/usr/bin/desktop-file-validate", {VISTREL_SOURCE_DIR "/desktop/vistrel.desktop"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
}

TEST(DesktopFiles, InstalledTypesNameOurFilesAndVistrelOpensThem) {
  TempDir dir;
  ASSERT_EQ(Sh(std::string("cmake --install '") + VISTREL_BUILD_DIR + "' --prefix '" +
               dir.path("prefix") + "' >/dev/null")
                .status,
            0);
  const std::string data = dir.path("prefix/share");
  ASSERT_EQ(Sh("update-mime-database '" + data + "/mime' && update-desktop-database '" + data +
               "/applications'")
                .status,
            0);
  dir.write("show/intro.flc", std::vector<uint8_t>(200, 0));
  dir.write("show/old.fli", std::vector<uint8_t>(200, 0));
  dir.write("show/clip.vsl", std::vector<uint8_t>(200, 7));
  // Only this data home is searched. The desktop is named so that xdg-mime asks GIO, which
  // reads the file type database as file managers do (its fallback reads file's own magic).
  const std::string env = "env -i PATH=\"$PATH\" HOME='" + dir.path() +
                          "' XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME='" + data +
                          "' XDG_DATA_DIRS='" + data + "' XDG_CONFIG_HOME='" + dir.path("config") +
                          "' xdg-mime query ";
  const struct {
    const char* file;
    const char* type;
  } files[] = {{"intro.flc", "video/x-flic"},
               {"old.fli", "video/x-flic"},
               {"clip.vsl", "video/x-vistrel-vsl"}};
  for (const auto& f : files) {
    const ProgramResult type = Sh(env + "filetype " + f.file, dir.path("show"));
    EXPECT_EQ(type.status, 0) << type.err;
    EXPECT_EQ(type.out, std::string(f.type) + "\n") << f.file;
    const ProgramResult app = Sh(env + "default " + f.type, dir.path("show"));
    EXPECT_EQ(app.out, "vistrel.desktop\n") << f.type << ": " << app.err;
  }
  EXPECT_EQ(Sh("test -f '" + data + "/thumbnailers/vistrel.thumbnailer' && test -f '" + data +
               "/icons/hicolor/scalable/apps/vistrel.svg'")
                .status,
            0);
}

}  // namespace
}  // namespace vistrel::test
